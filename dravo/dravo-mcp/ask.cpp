#include "dravo/dravo-mcp/ask.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace dravo::mcp_tools {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);

// One ask made by `make` from the answer's sending end; waits for room on the channel, then
// for the answer, up to the tool server's limit.
template <class T, class Make>
asio::awaitable<Asked<T>> round_trip(ToolServer& tools, Make make) {
    auto executor = co_await asio::this_coro::executor;
    const auto deadline = Clock::now() + tools.answer_limit;
    for (;;) {
        auto [sender, receiver] = net::QueueReceiver<T>::make(1);
        auto wake = std::make_shared<asio::steady_timer>(executor);
        // Runs on the room's thread: the wake-up is posted to this runtime.
        receiver.set_notify([wake, executor] { asio::post(executor, [wake] { wake->cancel(); }); });
        const net::Offer offered = tools.asks.offer(make(std::move(sender)));
        if (offered == net::Offer::gone) co_return std::unexpected(std::string(server_stopped));
        if (offered == net::Offer::full) {
            if (Clock::now() >= deadline) co_return std::unexpected(std::string(server_silent));
            asio::steady_timer pause(executor, std::chrono::milliseconds(5));
            co_await pause.async_wait(no_throw);
            continue;
        }
        for (;;) {
            // Nothing runs on this thread between the look and the wait, so a wake-up posted
            // after the look cancels the wait.
            if (auto answer = receiver.try_take()) co_return std::move(*answer);
            if (receiver.finished() || Clock::now() >= deadline) {
                co_return std::unexpected(std::string(server_silent));
            }
            wake->expires_at(deadline);
            co_await wake->async_wait(no_throw);
        }
    }
}

}  // namespace

asio::awaitable<Asked<studio::StudioDoc>> ask_doc(ToolServer& tools) {
    return round_trip<studio::StudioDoc>(tools, [](net::QueueSender<studio::StudioDoc> answer) {
        return StudioAsk{StudioAsk::Doc{std::move(answer)}};
    });
}

asio::awaitable<Asked<net::StudioAnswer>> ask_studio(ToolServer& tools,
                                                     net::StudioRequest request) {
    return round_trip<net::StudioAnswer>(
        tools, [request = std::move(request)](net::QueueSender<net::StudioAnswer> answer) {
            return StudioAsk{StudioAsk::Studio{request, std::move(answer)}};
        });
}

asio::awaitable<Asked<server::FolderAnswer>> ask_folder(ToolServer& tools) {
    return round_trip<server::FolderAnswer>(tools, [](net::QueueSender<server::FolderAnswer> answer) {
        return StudioAsk{StudioAsk::Folder{std::move(answer)}};
    });
}

asio::awaitable<Asked<server::ConsoleSince>> ask_console(ToolServer& tools,
                                                         std::optional<std::uint64_t> since) {
    return round_trip<server::ConsoleSince>(
        tools, [since](net::QueueSender<server::ConsoleSince> answer) {
            return StudioAsk{StudioAsk::Console{since, std::move(answer)}};
        });
}

std::uint32_t next_seq(ToolServer& tools) {
    const std::uint32_t next = tools.seq_counter->fetch_add(1) + 1;
    return next == 0 ? 1 : next;
}

mcp::ToolResult json_answer(const mcp::Json& value) {
    return mcp::ToolResult::text(value.dump(2, ' ', false, mcp::Json::error_handler_t::replace));
}

}  // namespace dravo::mcp_tools
