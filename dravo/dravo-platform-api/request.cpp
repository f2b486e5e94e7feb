#include "dravo/dravo-platform-api/request.h"

#include <fmt/format.h>

#include "dravo/dravo-platform-api/path_encoding.h"

namespace dravo::platform_api {
namespace {

const char* method_name(Method method) {
    switch (method) {
        case Method::Get:
            return "GET";
        case Method::Post:
            return "POST";
        case Method::Put:
            return "PUT";
        case Method::Patch:
            return "PATCH";
        case Method::Delete:
            return "DELETE";
    }
    return "GET";
}

/// Visible characters, spaces, tabs and bytes past ASCII: no line break or other control.
bool is_header_value(std::string_view value) {
    for (unsigned char c : value) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

ApiRequest& ApiRequest::json_body(std::string json) {
    return byte_body(std::move(json), "application/json");
}

ApiRequest& ApiRequest::byte_body(std::string bytes, std::string_view content_type) {
    request_.body = std::move(bytes);
    return header("content-type", content_type);
}

ApiRequest& ApiRequest::empty_body() {
    request_.body = std::string();
    return *this;
}

ApiRequest& ApiRequest::header(std::string_view name, std::string_view value) {
    if (!is_header_value(value))
        return mark_failed(fmt::format("invalid value for header {}", name));
    request_.headers.emplace_back(std::string(name), std::string(value));
    return *this;
}

ApiRequest& ApiRequest::query(std::string_view key, std::string_view value) {
    request_.url += has_query_ ? '&' : '?';
    request_.url += percent_encode(key, "-._~");
    request_.url += '=';
    request_.url += percent_encode(value, "-._~");
    has_query_ = true;
    return *this;
}

ApiRequest& ApiRequest::answer_limit(std::size_t bytes) {
    request_.max_answer_bytes = bytes;
    return *this;
}

ApiRequest& ApiRequest::mark_failed(std::string message) {
    if (!failure_) failure_ = std::move(message);
    return *this;
}

PlatformClient new_platform_client(std::string_view base, std::optional<std::string> token,
                                   HttpOptions options) {
    return new_platform_client(base, std::move(token), HttpClient::create(std::move(options)));
}

PlatformClient new_platform_client(std::string_view base, std::optional<std::string> token,
                                   HttpClient http) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return PlatformClient(std::string(base), std::move(token), std::move(http));
}

ApiRequest build_request(const PlatformClient& client, Method method, std::string_view path) {
    HttpRequest request;
    request.method = method_name(method);
    request.url = client.base() + std::string(path);
    request.max_answer_bytes = k_max_record_bytes;
    std::optional<std::string> failure;
    auto url = parse_url(request.url);
    if (!url) {
        failure = fmt::format("invalid address {}: {}", request.url, url.error());
    } else if (url->scheme == "http" && !is_loopback_host(url->host)) {
        // The token and the sign-in codes would travel in the clear.
        failure = fmt::format(
            "refusing to talk to {} over plain http: the platform address must use https",
            url->host);
    }
    if (client.token()) {
        if (is_header_value(*client.token())) {
            request.bearer = *client.token();
        } else if (!failure) {
            failure = "the session token is not a valid header value";
        }
    }
    return ApiRequest(client.http(), std::move(request), std::move(failure));
}

boost::asio::awaitable<ApiResult<HttpAnswer>> send_api_request(ApiRequest request) {
    if (request.failure()) co_return std::unexpected(api_error_from_client(*request.failure()));
    const HttpClient http = request.http();
    auto outcome_task = http.send(std::move(request).take());
    auto outcome = co_await std::move(outcome_task);
    if (!outcome)
        co_return std::unexpected(api_error_from_client(std::move(outcome.error().message)));
    if (outcome->status >= 200 && outcome->status <= 299) co_return std::move(*outcome);
    co_return std::unexpected(api_error_from_answer(outcome->status, outcome->content_type,
                                                    outcome->body, outcome->complete));
}

ApiError decoding_failure(const std::string& url) {
    return api_error_from_client(fmt::format("error decoding response body from {}", url));
}

}  // namespace dravo::platform_api
