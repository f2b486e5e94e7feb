#pragma once
// The MCP endpoint over streamable HTTP: one path (the path itself, with a trailing "/" and
// every path below it), POST for client messages (requests are answered as an event stream),
// GET for a session's own event stream, DELETE to end a session. Sessions begin with
// `initialize`, live in memory and end after an idle time. Every refusal at the HTTP level has
// its status and its fixed text.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "lib/base/error.h"
#include "lib/mcp/protocol.h"

namespace boost::asio {
class io_context;
}

namespace mcp {

struct EndpointSettings {
    /// The path answered, "/mcp" or "/mcp/{segment}".
    std::string path = "/mcp";
    /// Largest request body (bytes).
    std::size_t body_limit = 4194304;
    /// A session without a request for this long is gone.
    std::chrono::milliseconds idle_limit{300000};
    /// The comment line sent on every open event stream this often.
    std::chrono::milliseconds keep_alive{15000};
    /// Time to receive one request's header and body.
    std::chrono::milliseconds read_timeout{60000};
};

/// Serves `server` on the listening socket `listener` (a descriptor it takes over, still in
/// blocking mode) on `io` until accepting fails; runs `io` itself and gives that error.
base::Result<void> serve_endpoint(boost::asio::io_context& io, int listener,
                                  std::shared_ptr<const Server> server, EndpointSettings settings);

}  // namespace mcp
