#include "dravo/dravo-net/server.h"

#include "dravo/dravo-net/server_ws.h"

namespace dravo::net {

base::Result<NetworkStart> start_network(boost::asio::io_context& io, const BindAddress& ws,
                                         const std::optional<TlsPem>& tls,
                                         const WsTimeouts& timeouts) {
    auto [sink, events] = make_event_channel();
    std::shared_ptr<WsTls> ws_tls;
    if (tls) {
        auto built = new_ws_tls(*tls);
        if (!built) return base::fail(std::move(built.error()));
        ws_tls = std::move(*built);
    }
    auto bound = start_ws_listener(io, ws, sink, ws_tls, timeouts);
    if (!bound) return base::fail(std::move(bound.error()));
    return NetworkStart{std::move(*bound), Listeners{std::move(ws_tls)}, std::move(events),
                        std::move(sink)};
}

base::Result<void> set_ws_certificate(Listeners& listeners, const TlsPem& pem) {
    if (!listeners.ws_tls) return base::fail("the WebSocket listener serves plain ws://");
    return replace_ws_tls(*listeners.ws_tls, pem);
}

}  // namespace dravo::net
