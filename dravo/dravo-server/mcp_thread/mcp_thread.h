#pragma once
// The MCP thread: the endpoint through which AI agents reach the running game runs on a thread
// of its own, "tovlen-mcp", linked to the room only by the MCP ask channel (16 places), each ask
// with a one-shot answer channel. The endpoint itself is handed in as a function.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-net/messages/studio_answer.h"
#include "dravo/dravo-server/lines/console_ring.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-studio/doc/doc.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// The game folder as the room answers it, after the studio saved what waits.
struct FolderAnswer {
    std::string path;
    /// Whether the room runs as a hosted studio.
    bool hosted = false;
};

/// One question of the MCP endpoint to the room, with the sending end of its one answer. A
/// question the room cannot answer drops the sender unanswered.
struct StudioAsk {
    /// A copy of the studio's document.
    struct Doc {
        net::QueueSender<studio::StudioDoc> answer;
    };
    /// A studio request, as from a trusted editor; answered with the studio's answer.
    struct Studio {
        net::StudioRequest request;
        net::QueueSender<net::StudioAnswer> answer;
    };
    /// The game folder, answered once the studio saved what waits.
    struct Folder {
        net::QueueSender<FolderAnswer> answer;
    };
    /// The console lines from a mark on (console_ring.h); always answered.
    struct Console {
        std::optional<std::uint64_t> since;
        net::QueueSender<ConsoleSince> answer;
    };
    std::variant<Doc, Studio, Folder, Console> kind;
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

/// Whether a path token may name the endpoint: 1 to 64 of A-Z, a-z, 0-9, "_" and "-".
bool valid_mcp_path_token(std::string_view token);

/// Nothing without `mcp_addr`; "--mcp needs --studio" without a studio; an address other than
/// loopback needs `mcp_path_token`; an unset `serve` (this build carries no endpoint) is
/// refused, and so is a malformed path token; else binds, starts the thread and gives the ask
/// receiver and the bound address.
base::Result<std::optional<McpThread>> spawn_mcp_thread(const ServerOptions& options,
                                                        ServeMcp serve);

}  // namespace dravo::server
