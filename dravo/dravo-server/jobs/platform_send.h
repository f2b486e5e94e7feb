#pragma once
// Platform requests for the room's background jobs. The HTTP worker's answer goes into a
// thread-safe one-place channel that the job polls on a timer, so that an answer arriving
// after the server runtime has gone touches nothing of it.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>

#include "dravo/dravo-platform-api/request.h"

namespace dravo::server {

/// What came back from the HTTP worker, or none when `deadline` came first.
boost::asio::awaitable<std::optional<platform_api::HttpOutcome>> await_http(
    const platform_api::HttpClient& http, platform_api::HttpRequest request,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

/// Sends the request as `send_api_request` does: a 2xx answer unread, else its `ApiError`. With
/// a time limit, a request that has no answer by then ends as status 0 "unreachable".
boost::asio::awaitable<platform_api::ApiResult<platform_api::HttpAnswer>> send_platform_request(
    platform_api::ApiRequest request, std::optional<std::chrono::seconds> limit = std::nullopt);

}  // namespace dravo::server
