// `login`: asks the platform for a device code, shows where to enter it, polls until the
// platform hands out a session token, saves it in the login store and confirms the account.
#include <fmt/format.h>

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>

#include "apps/cli/commands/platform/login_store.h"
#include "apps/cli/commands/platform/platform_commands_async.h"
#include "dravo/dravo-platform-api/calls.h"
#include "lib/base/text.h"

namespace cli {

namespace api = dravo::platform_api;

CommandTask login_device(const ConfigPath& config, const Login& command, OutputWriter& out) {
    const api::PlatformClient client = api::new_platform_client(command.platform, std::nullopt);
    auto start_task = api::device_start(client);
    auto start = co_await std::move(start_task);
    if (!start) co_return base::fail(start.error().to_error());
    if (auto line =
            out.line(fmt::format("Go to {} and enter {}", base::escape_controls(start->verify_url),
                                 base::escape_controls(start->user_code)));
        !line) {
        co_return line;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(start->expires_s);
    const auto interval = std::chrono::seconds(std::max<std::uint32_t>(start->interval_s, 1));
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    std::string token;
    for (;;) {
        auto poll_task = api::device_poll(client, start->device_code);
        auto poll = co_await std::move(poll_task);
        if (!poll) co_return base::fail(poll.error().to_error());
        // Only a token ends the polling, whatever the answer's status says.
        if (*poll && (*poll)->session_token) {
            token = std::move(*(*poll)->session_token);
            break;
        }
        if (Clock::now() >= deadline) co_return base::fail("the code expired; run login again");
        timer.expires_after(interval);
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
    auto saved = save_login_store(config, LoginStore{client.base(), token});
    if (!saved) co_return base::fail(std::move(saved.error()));
    const api::PlatformClient signed_in =
        api::new_platform_client(client.base(), std::move(token), client.http());
    auto me_task = api::get_me(signed_in);
    auto me = co_await std::move(me_task);
    if (!me) co_return base::fail(me.error().to_error());
    co_return out.line(fmt::format("signed in as @{} (saved to {})",
                                   base::escape_controls(me->handle), saved->string()));
}

}  // namespace cli
