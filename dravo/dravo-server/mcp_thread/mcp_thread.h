#pragma once
// The MCP thread: the endpoint through which AI agents reach the running game runs on a thread
// of its own, "tovlen-mcp", linked to the room only by the MCP ask channel (16 places), each ask
// with a one-shot answer channel. The endpoint itself is handed in as a function.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "dravo/dravo-net/client_message.h"
#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-net/studio_answer.h"
#include "dravo/dravo-server/session/options.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// One question of the MCP endpoint to the room, with the sending end of its answer.
struct StudioAsk {
    /// A studio request, as from a trusted editor; answered with the studio's answer.
    struct Studio {
        net::StudioRequest request;
        net::QueueSender<net::StudioAnswer> answer;
    };
    /// The game folder, answered once the studio saved what waits.
    struct Folder {
        net::QueueSender<std::string> answer;
    };
    std::variant<Studio, Folder> kind;
};

/// Places of the MCP ask channel.
inline constexpr std::size_t mcp_ask_capacity = 16;

/// Serves the MCP endpoint on the bound listening socket (a descriptor it takes over) under
/// "/mcp", or "/mcp/{token}", on the thread's runtime until serving fails; gives that error.
using ServeMcp = std::function<base::Result<void>(boost::asio::io_context& io, int listener,
                                                  const std::optional<std::string>& path_token,
                                                  net::QueueSender<StudioAsk> asks)>;

/// What a started MCP thread gives the server.
struct McpThread {
    net::QueueReceiver<StudioAsk> asks;
    BindAddress address;
};

/// Nothing without `mcp_addr`; "--mcp needs --studio" without a studio; an address other than
/// loopback needs `mcp_path_token`; an unset `serve` (this build carries no endpoint) is
/// refused; else binds, starts the thread and gives the ask receiver and the bound address.
base::Result<std::optional<McpThread>> spawn_mcp_thread(const ServerOptions& options,
                                                        ServeMcp serve);

}  // namespace dravo::server
