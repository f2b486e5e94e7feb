#pragma once
// The limit on the end that follows a peer's Close, for the .cpp files that serve or open
// WebSocket connections on Beast (it pulls in Beast). Beast's read answers the peer's Close and
// then waits for the peer to end the stream (a server shuts its own sending first, a client
// waits for the server) with no limit of its own: a peer that waits for this side to end it
// instead, as a client does, would hold the read and the connection for ever. Told of the Close
// by the WebSocket's control callback, the limit closes the socket once the close procedure's
// time has passed, which ends the read.

#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <memory>

#include "dravo/dravo-net/ws/ws_close_procedure.h"
#include "dravo/dravo-net/ws/ws_socket_limit.h"

namespace dravo::net {

/// Watches one WebSocket for its peer's Close. It belongs to the WebSocket's owner, declared
/// after the WebSocket so that it goes first; once it is gone, nothing of it runs.
template <class Ws>
class PeerCloseLimit {
    struct Nothing {
        void operator()() const {}
    };

  public:
    explicit PeerCloseLimit(Ws& ws, std::chrono::milliseconds limit = ws_close_limit)
        : state_(std::make_shared<State>(ws, limit)) {}
    PeerCloseLimit(const PeerCloseLimit&) = delete;
    PeerCloseLimit& operator=(const PeerCloseLimit&) = delete;
    ~PeerCloseLimit() { cancel(); }

    /// Sets the WebSocket's control callback: at the peer's Close, inside the read that goes on
    /// to answer it, the limit starts and `closing()` runs; at each ping and pong, `other()`.
    template <class Closing = Nothing, class Other = Nothing>
    void watch(Closing closing = {}, Other other = {}) {
        state_->ws.control_callback(
            [weak = std::weak_ptr<State>(state_), closing = std::move(closing),
             other = std::move(other)](boost::beast::websocket::frame_type kind,
                                       boost::beast::string_view) mutable {
                const auto state = weak.lock();
                if (!state) return;
                if (kind != boost::beast::websocket::frame_type::close) return other();
                state->start();
                closing();
            });
    }

    /// The peer's Close has come.
    bool peer_closed() const { return state_->peer_closed; }

    /// Stops the limit: the connection has ended by other means.
    void cancel() { state_->socket_limit.stop(); }

  private:
    struct State {
        State(Ws& stream, std::chrono::milliseconds within)
            : ws(stream), limit(within), socket_limit(stream) {}

        void start() {
            if (peer_closed) return;
            peer_closed = true;
            socket_limit.start(limit);
        }

        Ws& ws;
        std::chrono::milliseconds limit;
        SocketLimit<Ws> socket_limit;
        bool peer_closed = false;
    };

    std::shared_ptr<State> state_;
};

}  // namespace dravo::net
