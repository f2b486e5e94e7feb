#include <fmt/format.h>

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/charset.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

std::expected<std::string, ApiError> hosted_world_path(std::string_view game) {
    auto segment = path_value(game);
    if (!segment) return std::unexpected(std::move(segment.error()));
    return fmt::format("/api/hosted/{}/world", *segment);
}

std::expected<std::string, ApiError> hosted_player_path(std::string_view game,
                                                        std::int64_t account) {
    auto segment = path_value(game);
    if (!segment) return std::unexpected(std::move(segment.error()));
    return fmt::format("/api/hosted/{}/players/{}", *segment, account);
}

ApiTask<std::optional<std::string>> get_save(PlatformClient client, std::string path) {
    auto request = build_request(client, Method::Get, path);
    request.answer_limit(k_max_save_bytes);
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    if (answer->status == 204) co_return std::nullopt;
    co_return decode_answer_text(answer->body, answer->content_type);
}

ApiTask<void> put_json(PlatformClient client, std::string path, std::string json) {
    auto request = build_request(client, Method::Put, path);
    request.json_body(std::move(json));
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return ApiResult<void>();
}

ApiTask<void> put_octets(PlatformClient client, std::string draft_id, std::string bytes) {
    auto segment = path_value(draft_id);
    if (!segment) co_return std::unexpected(std::move(segment.error()));
    auto request = build_request(client, Method::Put, "/api/studio/drafts/" + *segment);
    request.byte_body(std::move(bytes));
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return ApiResult<void>();
}

}  // namespace dravo::platform_api
