#pragma once
// The read of one record by a service task: the request sent with its time limit, a 2xx
// answer's whole body decoded, and every failure as the text of its error (the platform's
// error answer, no answer, or an answer that did not decode), for the task's warning line.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-server/jobs/platform_send.h"

namespace dravo::server {

/// Sends `request` and decodes the body of its 2xx answer with `decode` (JSON text to an
/// expected record); the failure is the error's text.
template <class Decode>
auto fetch_service_record(platform_api::ApiRequest request, std::chrono::seconds limit,
                          Decode decode)
    -> boost::asio::awaitable<
        std::expected<typename decltype(decode(std::string_view()))::value_type, std::string>> {
    const std::string url = request.url();
    auto sending = send_platform_request(std::move(request), limit);
    auto answer = co_await std::move(sending);
    if (!answer) co_return std::unexpected(answer.error().to_string());
    auto record = decode(std::string_view(answer->body));
    if (!record) co_return std::unexpected(platform_api::decoding_failure(url).to_string());
    co_return std::move(*record);
}

}  // namespace dravo::server
