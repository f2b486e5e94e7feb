#include "dravo/dravo-platform-api/hosted/client_commerce.h"

#include <fmt/format.h>

#include <array>

#include "dravo/dravo-platform-api/hosted/hosted_paths.h"
#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {
namespace {

constexpr std::array k_receipt_fields = {FieldSpec{"id", FieldType::I64},
                                         FieldSpec{"account", FieldType::I64},
                                         FieldSpec{"product", FieldType::Text}};
constexpr RecordSpec k_receipt{"Receipt", k_receipt_fields};

constexpr std::array k_billboard_fields = {FieldSpec{"text", FieldType::Text}};
constexpr RecordSpec k_billboard{"BillboardAd", k_billboard_fields};

bool is_null_text(std::string_view json) {
    const auto first = json.find_first_not_of(" \t\r\n");
    const auto last = json.find_last_not_of(" \t\r\n");
    return first != std::string_view::npos && json.substr(first, last - first + 1) == "null";
}

}  // namespace

std::expected<std::vector<Receipt>, DecodeError> deserialize_receipts(std::string_view json) {
    auto values = read_record_list(json, k_receipt);
    if (!values) return std::unexpected(values.error());
    std::vector<Receipt> receipts;
    receipts.reserve(values->size());
    for (RecordValue& value : *values) {
        receipts.push_back({take_signed(value, 0), take_signed(value, 1), take_text(value, 2)});
    }
    return receipts;
}

std::expected<std::vector<std::string>, DecodeError> deserialize_passes(std::string_view json) {
    return read_text_list(json);
}

std::expected<std::optional<std::string>, DecodeError> deserialize_billboard_ad(
    std::string_view json) {
    if (is_null_text(json)) return std::optional<std::string>();
    auto value = read_record(json, k_billboard);
    if (!value) return std::unexpected(value.error());
    return std::optional<std::string>(take_text(*value, 0));
}

ApiRequest receipts_request(const PlatformClient& client, std::string_view game) {
    return hosted_request(client, Method::Get, game, "/receipts");
}

ApiRequest ack_receipt_request(const PlatformClient& client, std::string_view game,
                               std::int64_t receipt) {
    auto request =
        hosted_request(client, Method::Post, game, fmt::format("/receipts/{}/granted", receipt));
    request.empty_body();
    return request;
}

ApiRequest passes_request(const PlatformClient& client, std::string_view game,
                          std::int64_t account) {
    return hosted_request(client, Method::Get, game, fmt::format("/players/{}/passes", account));
}

ApiRequest billboard_request(const PlatformClient& client, std::string_view game) {
    return hosted_request(client, Method::Get, game, "/billboard");
}

}  // namespace dravo::platform_api
