#pragma once
// The WebSocket listener: binds, then accepts for the life of the server; every accepted
// connection is served by its own task until it ends (see server.h for the limits).

#include <functional>
#include <memory>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/ws/ws_tls.h"
#include "lib/base/error.h"

namespace dravo::net {

/// A started WebSocket listener: its bound address, and how to stop accepting.
struct WsListening {
    BindAddress address;
    std::function<void()> stop;
};

/// Binds a TCP listener on `address` and starts its accept loop on `io`; every connection
/// gets a copy of `sink`, and the current configuration of `tls` when it is given. The bound
/// address, or the bind error.
base::Result<WsListening> start_ws_listener(boost::asio::io_context& io, const BindAddress& address,
                                            EventSink sink, std::shared_ptr<WsTls> tls,
                                            const WsTimeouts& timeouts);

}  // namespace dravo::net
