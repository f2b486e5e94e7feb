#pragma once
// The two backends of the outside agent program: what a run gives the program (arguments after
// the configured command, files written before the start, environment pairs) and how its output
// lines become events. Both read the same stream of JSON objects, one per line: a "system" line
// of subtype "init" names the session, "assistant" lines carry "text" and "tool_use" blocks
// under "/message/content", and one "result" line ends the run. Anything else is no event.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-agent/run/run_event.h"

namespace dravo::agent {

/// What a run hands its backend.
struct LaunchInputs {
    std::string model;
    std::filesystem::path prompt_file;
    /// This server's MCP endpoint address.
    std::string mcp_url;
    /// The run's base path in the temporary folder, without extension.
    std::filesystem::path base;
    /// The session to continue.
    std::optional<std::string> resume;
};

/// What a backend answers.
struct Launch {
    std::vector<std::string> args;
    /// (path, contents), written before the start and deleted when the run is discarded.
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    /// (name, value); an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
};

/// Whether `id` may follow "--resume": 1 to 128 of A-Z, a-z, 0-9, "_" and "-", not first "-".
bool is_session_id(std::string_view id);

/// The claude backend: 17 arguments, 19 when resuming, and the MCP configuration file
/// {"mcpServers":{"tovlen":{"type":"http","url":…}}} at the base with extension "json".
Launch claude_launch(const LaunchInputs& inputs);

/// The messages backend: "--model", the model, "--system-prompt-file", the prompt file, then
/// "--resume" and the session; the endpoint in TOVLEN_MCP_URL.
Launch messages_launch(const LaunchInputs& inputs);

/// The backend's launch. A resume that is not a session id is left out.
Launch build_launch(AgentBackend backend, const LaunchInputs& inputs);

/// The events of one output line (without its line ending); never fails.
std::vector<RunEvent> parse_stream_line(std::string_view line);

}  // namespace dravo::agent
