#pragma once
// The MCP endpoint of the game server: the tools served under "/mcp" (or "/mcp/{token}") on the
// MCP thread's listener, every tool reaching the game through the ask channel. This is the
// server's `ServeMcp` hook.

#include <optional>
#include <string>

#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "lib/base/error.h"
#include "lib/mcp/endpoint.h"

namespace dravo::mcp_tools {

/// Serves until the listener fails; gives that error.
base::Result<void> serve_mcp(boost::asio::io_context& io, int listener,
                             const std::optional<std::string>& path_token,
                             net::QueueSender<server::StudioAsk> asks);

/// `serve_mcp` with other endpoint settings and round-trip limit (tests shorten the times).
server::ServeMcp serve_mcp_with(mcp::EndpointSettings settings,
                                std::chrono::milliseconds answer_limit);

}  // namespace dravo::mcp_tools
