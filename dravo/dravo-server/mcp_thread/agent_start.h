#pragma once
// The room's agent chat as the server start makes it: the runner's settings, the MCP endpoint
// address every run gets, the checks' calls and, with platform access, the grant requests on
// the server's runtime.

#include <boost/asio/io_context.hpp>

#include "dravo/dravo-server/mcp_thread/agent_state.h"
#include "dravo/dravo-server/session/options.h"

namespace dravo::server {

/// The agent chat of a server whose MCP listener is bound at `mcp`.
AgentChat start_agent_chat(AgentSettings settings, const ServerOptions& options,
                           const BindAddress& mcp, AgentCheckCalls checks,
                           boost::asio::io_context& io);

/// One grant request: the grant, or the message of the platform's refusal.
boost::asio::awaitable<GrantOutcome> grant_task(platform_api::PlatformClient client,
                                                agent::RouteKind kind);

}  // namespace dravo::server
