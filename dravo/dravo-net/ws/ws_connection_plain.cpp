// Plain WebSocket connections.

#include "dravo/dravo-net/ws/ws_connection.h"
#include "dravo/dravo-net/ws/ws_serve.h"

namespace dravo::net {

// Returns once the first read is under way; from then on the pending handlers' shared pointers
// keep the connection alive.
void serve_ws_plain(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                    EventSink sink, const WsTimeouts& timeouts,
                    std::optional<std::uint16_t> loopback_port) {
    using Connection = ws_detail::WsConnection<ws_detail::PlainStream>;
    // `start` needs the shared pointer to exist already, as it calls `shared_from_this`.
    std::make_shared<Connection>(peer, std::move(sink), timeouts, loopback_port, nullptr,
                                 std::move(socket))
        ->start();
}

}  // namespace dravo::net
