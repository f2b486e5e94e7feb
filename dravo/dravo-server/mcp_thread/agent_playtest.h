#pragma once
// The agent checks' playtest: the probe playtest of the folder with the checks' fixed
// settings, as the verdict and the report's text.

#include <filesystem>

#include "dravo/dravo-server/mcp_thread/agent_checks.h"

namespace dravo::server {

/// Plays the folder with bots (off the server thread; it builds its own game host).
ProbeResult probe_playtest(const std::filesystem::path& folder, const ProbeOptions& options);

/// The checks' calls with the probe as their playtest.
AgentCheckCalls with_probe_playtest(AgentCheckCalls calls);

}  // namespace dravo::server
