// The WebTransport endpoint: start, accept loop and certificate renewal.

#include "dravo/dravo-net/webtransport/server_wt.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "dravo/dravo-net/webtransport/wt_certificate.h"
#include "lib/base/hex.h"
#include "lib/webtransport/session.h"

namespace dravo::net {

namespace asio = boost::asio;

// Runs a QUIC listener that serves a self-signed certificate, from bind to a detached accept loop
// that gives each connection its own session task. The bound endpoint is the shared piece: the
// loop accepts on it, the caller gets it back in the result, and renewal later swaps the
// certificate on it without binding again. Closing the endpoint is what ends the loop.
base::Result<WtStart> start_webtransport(asio::any_io_executor executor,
                                         const asio::ip::udp::endpoint& bind, std::uint32_t days,
                                         EventSink sink, WtLimits limits) {
    auto certificate = make_wt_certificate(days);
    if (!certificate) return base::fail(std::move(certificate.error()));
    auto endpoint = webtransport::Endpoint::bind(executor, bind, certificate->identity);
    if (!endpoint)
        return base::fail(std::move(endpoint.error()).context("binding the WebTransport listener"));
    auto address = (*endpoint)->local_endpoint();
    // No accept loop runs yet at this point, so closing the endpoint undoes the whole start.
    if (!address) {
        (*endpoint)->close();
        return base::fail(std::move(address.error()));
    }
    // The loop takes its own copy of the endpoint here, before the return moves the handle out.
    asio::co_spawn(executor, wt_accept_loop(*endpoint, std::move(sink), limits), asio::detached);
    return WtStart{*address, std::move(*endpoint), certificate->hash};
}

base::Result<std::string> renew_wt_certificate(const WtEndpoint& endpoint, std::uint32_t days) {
    auto certificate = make_wt_certificate(days);
    if (!certificate) return base::fail(std::move(certificate.error()));
    // An endpoint that cannot report its address ends the renewal before the served certificate is
    // touched.
    if (auto address = endpoint->local_endpoint(); !address)
        return base::fail(std::move(address.error()));
    if (auto installed = endpoint->set_certificate(certificate->identity); !installed) {
        return base::fail(
            std::move(installed.error()).context("installing the WebTransport certificate"));
    }
    return base::hex_string(certificate->hash);
}

asio::awaitable<void> wt_accept_loop(WtEndpoint endpoint, EventSink sink, WtLimits limits) {
    auto executor = co_await asio::this_coro::executor;
    for (;;) {
        auto incoming = co_await endpoint->accept();
        if (!incoming) break;  // the endpoint was closed
        // Spawned rather than awaited, so a slow handshake does not delay the next accept.
        asio::co_spawn(executor, wt_session(std::move(incoming), sink, limits), asio::detached);
    }
    co_return;
}

}  // namespace dravo::net
