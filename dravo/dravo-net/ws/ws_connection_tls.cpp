// WebSocket connections over TLS: each keeps the configuration it was accepted with.

#include "dravo/dravo-net/ws/ws_connection.h"
#include "dravo/dravo-net/ws/ws_serve.h"

namespace dravo::net {

void serve_ws_tls(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                  EventSink sink, const WsTimeouts& timeouts,
                  std::optional<std::uint16_t> loopback_port,
                  std::shared_ptr<const TlsConfig> config) {
    using Connection = ws_detail::WsConnection<ws_detail::TlsStream>;
    auto& context = config->context;
    std::make_shared<Connection>(peer, std::move(sink), timeouts, loopback_port, std::move(config),
                                 std::move(socket), context)
        ->start();
}

}  // namespace dravo::net
