#pragma once
// The HTTP/1.1 server: serves a router on a bound listener as tasks of the listener's I/O
// context. Each connection reads one request at a time (keep-alive as the client asks),
// answers malformed requests itself and runs blocking routes on a small worker pool.

#include <chrono>
#include <cstddef>
#include <functional>

#include "lib/base/error.h"
#include "lib/http/listener.h"
#include "lib/http/router.h"

namespace http {

/// The server's limits and its answers' timing.
struct ServerLimits {
    /// Largest request body (bytes); a larger one gets 413.
    std::size_t body_limit = 2u << 20;
    /// Largest request header (bytes); a larger one gets 431.
    std::size_t header_limit = 16u << 10;
    /// Time to receive one whole request, from the end of the previous answer.
    std::chrono::milliseconds read_timeout{30000};
    /// Time to send one answer.
    std::chrono::milliseconds write_timeout{30000};
    /// The pause after a failed accept that may pass (out of descriptors, aborted peer).
    std::chrono::milliseconds accept_retry{50};
    /// Workers that run blocking routes.
    std::size_t blocking_workers = 2;
    /// On a listener bound to a loopback address, a request that names no loopback host with
    /// the listener's port (host_rule.h) gets 421, one that names no host at all (no Host, two,
    /// or a malformed one) 400, and the connection closes.
    bool loopback_hosts_only = true;
};

/// Called once when the server stops because its listener failed.
using OnStopped = std::function<void(const base::Error&)>;

/// Serves `router` on `listener` until the listener fails or its I/O context ends. Malformed
/// requests get 400 (431, 413 for the header and body limits) and requests for another host
/// 421 (`loopback_hosts_only`); the connection then closes. An absolute-form target is routed
/// by its path.
void spawn_server(TcpListener listener, Router router, ServerLimits limits, OnStopped on_stopped);

}  // namespace http
