#pragma once
// The game server: the thread `tovlen-server` runs one single-threaded runtime and on it the
// server main task, which starts up in a fixed order, tells the starting command once that it
// listens (or why it could not), runs the main loop and stops through one of its stop paths.

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/webtransport/server_wt.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-server/mcp_thread/agent_checks.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/session/stdin_reader.h"
#include "lib/base/error.h"

namespace dravo::server {

/// The server's one ready notice.
struct ServerReady {
    /// The WebTransport certificate's SHA-256 as 64 lower-case hex characters.
    std::string cert_hash;
    BindAddress ws_addr;
    BindAddress wt_addr;
    std::optional<BindAddress> hub_addr;
    /// The request path the hub answers on ("/" and 32 hex digits); empty without a hub.
    std::string hub_path;
    /// One message per reload of a watching server; finished when the server stops.
    net::QueueReceiver<Unit> reloads;
    /// The hash of each renewed WebTransport certificate.
    net::QueueReceiver<std::string> renewed;
};

/// The first and only word of the server to the starting command.
using Notice = std::expected<ServerReady, base::Error>;

/// What this build plugs into the server beyond its options.
struct ServerHooks {
    /// The MCP endpoint (dravo-mcp's `serve_mcp`); unset, `--mcp` is refused.
    ServeMcp serve_mcp;
    net::NetLimits net_limits;
    /// How the AI agent's checks validate a folder (dravo-mcp's `check_package_scripts`).
    AgentCheckCalls agent_checks;
};

/// Everything the starting command moves into the server thread.
struct ServerInputs {
    ServerOptions options;
    std::optional<HostedState> hosted;
    package::Package package;
    std::optional<AgentSettings> agent;
    std::optional<TlsPem> tls;
    net::QueueSender<Notice> notice;
    ServerHooks hooks;
    /// The starting command's stop: a message on it stops the server as Ctrl+C does, without
    /// the "stopping" line.
    std::optional<net::QueueReceiver<Unit>> stop_request;
};

/// "ip:port", the IPv6 address in brackets.
std::string address_text(const BindAddress& address);

/// Builds the runtime and runs the server main task to its end; a runtime that cannot be built
/// is the only notice ("building the server runtime").
void run_server(ServerInputs inputs);

/// The thread body: `run_server`, then the end-of-server sender goes.
void server_thread_main(ServerInputs inputs, net::QueueSender<Unit> ended);

}  // namespace dravo::server
