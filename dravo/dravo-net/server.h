#pragma once
// The network start: the event channel and id counter both transports share, the WebSocket
// listener (plain, or TLS when given a PEM pair) and the WebTransport endpoint with its
// self-signed certificate, all on the server's runtime. Time limits are settings records;
// tests shorten them.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/ws/ws_tls.h"
#include "dravo/dravo-net/webtransport/wt_limits.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace dravo::net {

/// An IP address text and a port; port 0 lets the system choose.
struct BindAddress {
    std::string ip = "127.0.0.1";
    std::uint16_t port = 0;
};

/// The time limits of the WebSocket transport.
struct WsTimeouts {
    /// TLS handshake, from its start.
    std::chrono::milliseconds tls_handshake{5000};
    /// The opening handshake (upgrade request and answer), from its start.
    std::chrono::milliseconds ws_handshake{5000};
    /// Since the last read outcome (writes do not count).
    std::chrono::milliseconds idle{20000};
    /// Writing and flushing one queued message.
    std::chrono::milliseconds write{2000};
    /// Sending what is still queued when the room asked for a close, overall and per message.
    std::chrono::milliseconds close_flush{1000};
    /// Each close procedure in total.
    std::chrono::milliseconds close_procedure{1000};
    /// The pause after a failed accept.
    std::chrono::milliseconds accept_retry{50};
};

/// The time limits of both transports.
struct NetLimits {
    WsTimeouts ws;
    WtLimits wt;
};

/// What later certificate work needs: the WebTransport endpoint, and the WebSocket TLS holder
/// when the listener serves TLS.
struct Listeners {
    WtEndpoint wt_endpoint;
    std::shared_ptr<WsTls> ws_tls;
};

/// What the network start gives the server main task.
struct NetworkStart {
    /// The WebSocket listener's bound address (with the port the system chose).
    BindAddress ws_address;
    /// The WebTransport endpoint's bound address (with the port the system chose).
    BindAddress wt_address;
    /// The SHA-256 of the WebTransport certificate's DER (`base::hex_string` gives its text).
    std::array<std::uint8_t, 32> wt_hash{};
    Listeners listeners;
    EventReceiver events;
    /// The sink the transports share; a later transport starts with a copy of it.
    EventSink sink;
};

/// Creates the event channel and the id counter, binds the WebSocket listener on `ws` (TLS when
/// `tls` is given) and the WebTransport endpoint on `wt` (a certificate of 13 days), and runs
/// both accept loops on `io`. Fails with the first error met, leaving nothing bound.
base::Result<NetworkStart> start_network(boost::asio::io_context& io, const BindAddress& ws,
                                         const BindAddress& wt, const std::optional<TlsPem>& tls,
                                         const NetLimits& limits = {});

/// The same with the WebTransport endpoint on 127.0.0.1 and a port the system chooses.
base::Result<NetworkStart> start_network(boost::asio::io_context& io, const BindAddress& ws,
                                         const std::optional<TlsPem>& tls,
                                         const WsTimeouts& timeouts = {});

/// Puts a new WebSocket certificate in service for later connections; fails with "the
/// WebSocket listener serves plain ws://" on a plain listener, or with the PEM errors.
base::Result<void> set_ws_certificate(Listeners& listeners, const TlsPem& pem);

}  // namespace dravo::net
