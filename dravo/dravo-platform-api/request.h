#pragma once
// The request frame: `build_request` starts a request to the client's base address with the
// session token as bearer token, the operation adds its body, headers or query, and
// `send_api_request` sends it and turns every answer outside 200 to 299 into an `ApiError`.
// A request that cannot be sent (a malformed address, a bad header value, a plain-http address
// of another machine) is marked failed and ends as status 0 "unreachable" without being sent.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-platform-api/api_error.h"
#include "dravo/dravo-platform-api/http_client.h"
#include "dravo/dravo-platform-api/platform_client.h"

namespace dravo::platform_api {

/// Longest JSON record answer read (bytes).
inline constexpr std::size_t k_max_record_bytes = 4u << 20;

/// The methods the platform's requests use.
enum class Method { Get, Post, Put, Patch, Delete };

/// A request under construction.
class ApiRequest {
  public:
    ApiRequest(HttpClient http, HttpRequest request, std::optional<std::string> failure)
        : http_(std::move(http)), request_(std::move(request)), failure_(std::move(failure)) {}

    /// A JSON body with "content-type" "application/json".
    ApiRequest& json_body(std::string json);
    /// A byte body with "content-type" `content_type`.
    ApiRequest& byte_body(std::string bytes,
                          std::string_view content_type = "application/octet-stream");
    /// An empty body (for a POST that carries none).
    ApiRequest& empty_body();
    /// A header of the operation's own; a value that is not a valid header value marks the
    /// request failed.
    ApiRequest& header(std::string_view name, std::string_view value);
    /// A query parameter, percent-encoded.
    ApiRequest& query(std::string_view key, std::string_view value);
    /// The longest answer body read (bytes).
    ApiRequest& answer_limit(std::size_t bytes);
    /// Marks the request failed with `message`; nothing will be sent.
    ApiRequest& mark_failed(std::string message);

    /// The address the request goes to.
    const std::string& url() const { return request_.url; }
    /// Why the request cannot be sent, when it cannot.
    const std::optional<std::string>& failure() const { return failure_; }
    /// What the HTTP client will send.
    const HttpRequest& http_request() const { return request_; }
    const HttpClient& http() const { return http_; }
    /// Hands the request over to the HTTP client.
    HttpRequest take() && { return std::move(request_); }

  private:
    HttpClient http_;
    HttpRequest request_;
    std::optional<std::string> failure_;
    bool has_query_ = false;
};

/// Starts `method` on the base address followed by `path` (which begins with "/").
ApiRequest build_request(const PlatformClient& client, Method method, std::string_view path);

/// Sends `request`; a 2xx answer comes back unread, every other outcome as its `ApiError`.
boost::asio::awaitable<ApiResult<HttpAnswer>> send_api_request(ApiRequest request);

/// The client's failure for a success answer that did not decode as the expected record.
ApiError decoding_failure(const std::string& url);

/// Sends `request` and decodes a 2xx answer's whole body with `decode`, a function from the
/// JSON text to `std::expected<T, DecodeError>`.
template <class Decode>
auto read_json_answer(ApiRequest request, Decode decode) -> boost::asio::awaitable<
    ApiResult<typename decltype(decode(std::string_view()))::value_type>> {
    const std::string url = request.url();
    auto answer_task = send_api_request(std::move(request));
    auto answer = co_await std::move(answer_task);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto record = decode(std::string_view(answer->body));
    if (!record) co_return std::unexpected(decoding_failure(url));
    co_return std::move(*record);
}

}  // namespace dravo::platform_api
