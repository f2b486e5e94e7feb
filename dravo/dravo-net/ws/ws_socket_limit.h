#pragma once
// A time limit on one WebSocket's connection, for the .cpp files that serve or open WebSocket
// connections on Beast (it pulls in Beast): once started, it closes the TCP socket under the
// WebSocket when the time has passed, which ends whatever is under way on it. It is what bounds
// both ends of a connection, this side's Close (`close_ws`) and the peer's (`PeerCloseLimit`).
//
// The timer's handler holds the limit's state weakly and the state knows which start it serves.
// A wait that has already run out when the limit is stopped or goes away has its handler queued
// and beyond cancelling; that handler then finds the state gone (or moved on to a later start)
// and leaves the WebSocket alone, which by then may be gone too.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <chrono>
#include <cstdint>
#include <memory>

namespace dravo::net {

/// The TCP socket at the bottom of a stream's layers.
template <class Stream>
boost::asio::ip::tcp::socket& lowest_socket(Stream& stream) {
    auto& lowest = boost::beast::get_lowest_layer(stream);
    if constexpr (requires { lowest.socket(); }) {
        return lowest.socket();
    } else {
        return lowest;
    }
}

/// The limit on one WebSocket `Ws`; it belongs to the WebSocket's owner, declared after the
/// WebSocket so that it goes first.
template <class Ws>
class SocketLimit {
  public:
    explicit SocketLimit(Ws& ws) : state_(std::make_shared<State>(ws)) {}
    SocketLimit(const SocketLimit&) = delete;
    SocketLimit& operator=(const SocketLimit&) = delete;
    ~SocketLimit() { stop(); }

    /// From now, `limit`; a limit already running starts again.
    void start(std::chrono::milliseconds limit) {
        State& state = *state_;
        const std::uint64_t round = ++state.round;
        state.running = true;
        state.timer.expires_after(limit);
        state.timer.async_wait(
            [weak = std::weak_ptr<State>(state_), round](boost::beast::error_code ec) {
                const auto held = weak.lock();
                if (ec || !held || !held->running || held->round != round) return;
                held->running = false;
                boost::beast::error_code ignored;
                lowest_socket(held->ws).close(ignored);
            });
    }

    /// Stops the limit: the socket stays open.
    void stop() {
        state_->running = false;
        state_->timer.cancel();
    }

  private:
    struct State {
        explicit State(Ws& stream) : ws(stream), timer(stream.get_executor()) {}
        Ws& ws;
        boost::asio::steady_timer timer;
        /// Which start the limit serves, and whether it still runs.
        std::uint64_t round = 0;
        bool running = false;
    };

    std::shared_ptr<State> state_;
};

}  // namespace dravo::net
