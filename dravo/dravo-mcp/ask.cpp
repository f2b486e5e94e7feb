#include "dravo/dravo-mcp/ask.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <mutex>
#include <optional>

namespace dravo::mcp_tools {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);

// The room's wake-up of one ask. The room's thread may call it, or drop its copy, after the ask
// has ended and its runtime is gone: it posts only while the ask is open, and it holds neither
// the timer nor the executor once the ask has closed it.
class Waker {
  public:
    Waker(asio::any_io_executor executor, const std::shared_ptr<asio::steady_timer>& timer)
        : executor_(std::move(executor)), timer_(timer) {}

    void wake() {
        std::lock_guard lock(mutex_);
        if (!executor_) return;
        asio::post(*executor_, [timer = timer_] {
            if (auto held = timer.lock()) held->cancel();
        });
    }

    void close() {
        std::lock_guard lock(mutex_);
        executor_.reset();
        timer_.reset();
    }

  private:
    std::mutex mutex_;
    std::optional<asio::any_io_executor> executor_;
    std::weak_ptr<asio::steady_timer> timer_;
};

// Closes the waker when the ask ends, by whichever return.
struct ClosesWaker {
    std::shared_ptr<Waker> waker;
    ~ClosesWaker() { waker->close(); }
};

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
        const ClosesWaker closes{std::make_shared<Waker>(executor, wake)};
        receiver.set_notify([waker = closes.waker] { waker->wake(); });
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
