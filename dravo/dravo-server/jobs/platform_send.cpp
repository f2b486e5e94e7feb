/*
 * Lets a coroutine await a callback-style HTTP request and sorts what came back into an answer or
 * an ApiError. send_platform_request sets a deadline and calls await_http, which polls a one-place
 * channel filled by the callback. The outcome is then checked in layers: none at all, a client
 * error, and last the HTTP status.
 */
#include "dravo/dravo-server/jobs/platform_send.h"

#include <fmt/format.h>

#include "dravo/dravo-server/jobs/jobs_spawn.h"

namespace dravo::server {

boost::asio::awaitable<std::optional<platform_api::HttpOutcome>> await_http(
    const platform_api::HttpClient& http, platform_api::HttpRequest request,
    std::chrono::steady_clock::time_point deadline) {
    auto [sender, result] = JobResult<platform_api::HttpOutcome>::make(1);
    // The callback owns the sender and captures nothing by reference, so it may still run after
    // this coroutine has given up waiting.
    http.start(std::move(request),
               [out = std::move(sender)](platform_api::HttpOutcome outcome) mutable {
                   out.offer(std::move(outcome));
               });
    bool late = false;
    co_return co_await await_job(result, deadline, late);
}

boost::asio::awaitable<platform_api::ApiResult<platform_api::HttpAnswer>> send_platform_request(
    platform_api::ApiRequest request, std::optional<std::chrono::seconds> limit) {
    using platform_api::api_error_from_client;
    if (request.failure()) co_return std::unexpected(api_error_from_client(*request.failure()));
    const platform_api::HttpClient http = request.http();
    const std::string url = request.url();
    const auto deadline = limit ? std::chrono::steady_clock::now() + *limit
                                : std::chrono::steady_clock::time_point::max();
    auto outcome = co_await await_http(http, std::move(request).take(), deadline);
    // An empty outcome can also mean that the callback went away without sending, so the clock
    // decides whether to report a timeout.
    if (!outcome && limit && std::chrono::steady_clock::now() >= deadline) {
        co_return std::unexpected(api_error_from_client(fmt::format(
            "error sending request for url ({}): no answer within {} s", url, limit->count())));
    }
    if (!outcome) co_return std::unexpected(api_error_from_client("the request stopped"));
    if (!*outcome) co_return std::unexpected(api_error_from_client(outcome->error().message));
    platform_api::HttpAnswer& answer = **outcome;
    if (answer.status >= 200 && answer.status <= 299) co_return std::move(answer);
    co_return std::unexpected(platform_api::api_error_from_answer(
        answer.status, answer.content_type, answer.body, answer.complete));
}

}  // namespace dravo::server
