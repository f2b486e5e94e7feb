/*
 * Brings up both transports on one io_context and gives them the same event sink, so their
 * connections arrive through the single receiver returned in NetworkStart. The TLS setup and the
 * WebTransport address check come before anything is bound, which leaves one partial start to
 * undo. The TLS holder is shared between the listener and the returned Listeners, and that is how
 * set_ws_certificate reaches a running listener.
 */
#include "dravo/dravo-net/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>

#include "dravo/dravo-net/ws/server_ws.h"
#include "dravo/dravo-net/webtransport/server_wt.h"
#include "lib/webtransport/session.h"

namespace dravo::net {

namespace asio = boost::asio;

base::Result<NetworkStart> start_network(asio::io_context& io, const BindAddress& ws,
                                         const BindAddress& wt, const std::optional<TlsPem>& tls,
                                         const NetLimits& limits) {
    auto [sink, events] = make_event_channel();
    std::shared_ptr<WsTls> ws_tls;
    if (tls) {
        auto built = new_ws_tls(*tls);
        if (!built) return base::fail(std::move(built.error()));
        ws_tls = std::move(*built);
    }
    boost::system::error_code ec;
    const auto wt_ip = asio::ip::make_address(wt.ip, ec);
    if (ec) return base::fail("the WebTransport address {}: {}", wt.ip, ec.message());

    auto listening = start_ws_listener(io, ws, sink, ws_tls, limits.ws);
    if (!listening) return base::fail(std::move(listening.error()));
    auto quic = start_webtransport(io.get_executor(), {wt_ip, wt.port}, wt_certificate_days, sink,
                                   limits.wt);
    if (!quic) {
        // The WebSocket port is already bound at this point; without the stop a failed start would
        // keep listening on it.
        listening->stop();
        return base::fail(std::move(quic.error()));
    }
    return NetworkStart{std::move(listening->address),
                        BindAddress{quic->address.address().to_string(), quic->address.port()},
                        quic->hash,
                        Listeners{std::move(quic->endpoint), std::move(ws_tls)},
                        std::move(events),
                        std::move(sink)};
}

base::Result<NetworkStart> start_network(asio::io_context& io, const BindAddress& ws,
                                         const std::optional<TlsPem>& tls,
                                         const WsTimeouts& timeouts) {
    return start_network(io, ws, BindAddress{}, tls, NetLimits{timeouts, {}});
}

base::Result<void> set_ws_certificate(Listeners& listeners, const TlsPem& pem) {
    if (!listeners.ws_tls) return base::fail("the WebSocket listener serves plain ws://");
    return replace_ws_tls(*listeners.ws_tls, pem);
}

}  // namespace dravo::net
