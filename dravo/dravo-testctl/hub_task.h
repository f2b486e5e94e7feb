#pragma once
// The hub's tasks on the server thread's runtime: the accept loop and one task per connection,
// which answers the WebSocket handshake only on the hub's own path, takes the greeting within
// 5 s, registers the peer as tool or client and then relays both ways until either side ends.
// A peer's Close is answered and its connection ended within the close limit, even when the
// peer waits for the hub to end it. A text message after the greeting, whatever its bytes, and a
// frame declared over the size limit get Close 1002 "protocol error" at once (the WebSocket
// layer never sees them, and so never answers bad text with a 1007 of its own), and the
// connection ends within the close limit.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>

#include "dravo/dravo-testctl/hub.h"

namespace dravo::testctl {

/// Limits of one hub connection.
struct HubTimeouts {
    std::chrono::milliseconds handshake{5000};
    std::chrono::milliseconds greeting{5000};
    /// Pause after a failed accept.
    std::chrono::milliseconds accept_pause{50};
};

/// Spawns the accept loop on `io`; it runs for the life of the runtime.
void spawn_hub_accept_loop(boost::asio::io_context& io, boost::asio::ip::tcp::acceptor acceptor,
                           TestHub hub, HubTimeouts timeouts = {});

}  // namespace dravo::testctl
