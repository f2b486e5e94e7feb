// Plain WebSocket connections.

#include "dravo/dravo-net/ws_connection.h"
#include "dravo/dravo-net/ws_serve.h"

namespace dravo::net {

void serve_ws_plain(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                    EventSink sink, const WsTimeouts& timeouts) {
    using Connection = ws_detail::WsConnection<ws_detail::PlainStream>;
    // The temporary shared_ptr is gone once this statement ends, so the connection lives on only
    // through the references that start() leaves behind.
    std::make_shared<Connection>(peer, std::move(sink), timeouts, nullptr, std::move(socket))
        ->start();
}

}  // namespace dravo::net
