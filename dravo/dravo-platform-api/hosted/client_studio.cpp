/*
 * Fetches and revokes the connect token with a POST and a DELETE on one shared path. Both
 * coroutines build a request from their own copy of the client, await the send and pass a failure
 * on unchanged; only the POST goes on to decode a body.
 */
#include "dravo/dravo-platform-api/hosted/client_studio.h"

#include <array>

#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-platform-api/strict_json.h"

namespace dravo::platform_api {

namespace {

constexpr std::string_view k_connect_path = "/api/studio/sessions/current/connect-token";

// deserialize_connect_token takes these by index, url first, so the order here must match the
// members of ConnectToken.
constexpr std::array k_token_fields = {FieldSpec{"url", FieldType::Text},
                                       FieldSpec{"token", FieldType::Text}};
constexpr RecordSpec k_token{"ConnectToken", k_token_fields};

}  // namespace

std::expected<ConnectToken, DecodeError> deserialize_connect_token(std::string_view json) {
    auto value = read_record(json, k_token);
    if (!value) return std::unexpected(value.error());
    return ConnectToken{take_text(*value, 0), take_text(*value, 1)};
}

boost::asio::awaitable<ApiResult<ConnectToken>> request_connect_token(PlatformClient client) {
    auto request = build_request(client, Method::Post, k_connect_path);
    request.empty_body();
    // The awaitable is held in a named variable rather than as a temporary inside the co_await
    // expression.
    auto sent = send_api_request(std::move(request));
    auto answer = co_await std::move(sent);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto token = deserialize_connect_token(answer->body);
    if (!token) co_return std::unexpected(api_error_from_client(std::move(token.error())));
    co_return std::move(*token);
}

boost::asio::awaitable<ApiResult<void>> revoke_connect_token(PlatformClient client) {
    auto request = build_request(client, Method::Delete, k_connect_path);
    auto sent = send_api_request(std::move(request));
    auto answer = co_await std::move(sent);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    // A default-constructed ApiResult<void> holds success.
    co_return ApiResult<void>{};
}

}  // namespace dravo::platform_api
