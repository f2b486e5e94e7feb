#include "dravo/dravo-platform-api/api_error.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

#include "dravo/dravo-platform-api/charset.h"
#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {
namespace {

constexpr std::array k_error_body_fields = {
    FieldSpec{"error", FieldType::Text},
    FieldSpec{"message", FieldType::Text},
    FieldSpec{"problems", FieldType::TextList, Presence::Default},
};
constexpr RecordSpec k_error_body{"ErrorBody", k_error_body_fields};

std::string json_quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ApiError::to_string() const {
    std::string text = fmt::format("{} ({}): {}", body.error, status, body.message);
    for (const auto& problem : body.problems) {
        text += "\n  ";
        text += problem;
    }
    return text;
}

std::string ApiError::debug_string() const {
    std::string problems;
    for (const auto& problem : body.problems) {
        if (!problems.empty()) problems += ", ";
        problems += json_quoted(problem);
    }
    return fmt::format(
        "ApiError {{ status: {}, body: ErrorBody {{ error: {}, message: {}, problems: [{}] }} }}",
        status, json_quoted(body.error), json_quoted(body.message), problems);
}

ApiError api_error_from_client(std::string message) {
    return ApiError{0, ErrorBody{"unreachable", std::move(message), {}}};
}

std::expected<ErrorBody, DecodeError> deserialize_error_body(std::string_view json) {
    auto value = read_record(json, k_error_body);
    if (!value) return std::unexpected(value.error());
    return ErrorBody{take_text(*value, 0), take_text(*value, 1), take_text_list(*value, 2)};
}

ApiError api_error_from_answer(std::uint16_t status, std::string_view content_type,
                               std::string_view body, bool complete) {
    const std::string text = complete ? decode_answer_text(body, content_type) : std::string();
    if (auto decoded = deserialize_error_body(text)) return ApiError{status, std::move(*decoded)};
    return ApiError{status, ErrorBody{"http", text, {}}};
}

}  // namespace dravo::platform_api
