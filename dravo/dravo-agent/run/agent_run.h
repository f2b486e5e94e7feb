#pragma once
// One run of the outside agent program. Starting writes the prompt file (the builder rules, two
// line feeds, the route's prompt) and the backend's files into the system temporary folder
// ("tovlen-agent-{pid}-{n}.md", …; made fresh, mode 0600, never through a link), and starts the
// configured command without a shell in the folder "tovlen-agent" there, with an allow-listed
// environment (plus the variables the configuration's `pass_environment` names) and all three
// streams piped. Three threads of the run feed it the task, read its
// output lines into events and keep its standard error. The room polls the run once a tick; a
// poll never blocks. Cancel, the time cap and discard end the program's whole process tree: its
// group and every process below it, also those that left the group or were orphaned (each poll
// notes the tree, so a process left behind by a program that has exited is ended too).
//
// Start failures: "prompt {}: {}", "agent prompt: {}", "agent config: {}", "no agent command",
// "agent folder: {}", "could not start the agent ({}): {}". A run that ends without a result
// line fails with the first non-blank line of its standard error (known secrets masked, cut to
// 200 characters) or "the agent exited (code Some(N))" ("None" after a signal).

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-agent/run/run_event.h"
#include "lib/sys/child_process.h"

namespace dravo::agent {

/// The rules every prompt file opens with (466 bytes, six lines).
extern const std::string_view BUILDER_RULES;

/// Most events one poll hands out; the rest wait for the next tick. A program may print
/// thousands of lines at once: taking them at this pace keeps each tick's updates well inside
/// what an editor's outbound queue takes in one tick.
inline constexpr std::size_t k_events_per_poll = 64;
/// How long a program that closed its output may take to exit before it is killed.
inline constexpr std::chrono::milliseconds k_exit_grace{3000};
/// How long an exited program's standard error may take to be read to its end.
inline constexpr std::chrono::milliseconds k_error_grace{500};
/// Longest failure reason taken from standard error (characters).
inline constexpr std::size_t k_reason_chars = 200;

struct RunShared;

/// One running agent, owned by the room's thread. Dropping it ends the program's process group
/// and deletes its temporary files, as a discard does.
struct AgentRun {
    AgentRun();
    AgentRun(AgentRun&&) noexcept;
    AgentRun& operator=(AgentRun&&) noexcept;
    ~AgentRun();

    sys::Child child;
    /// What the pipe threads share with the run.
    std::shared_ptr<RunShared> shared;
    /// Empty until the stream names a session, then the latest one named.
    std::string session_id;
    /// Events the run queued itself (a stop), handed out by the next poll.
    std::vector<RunEvent> pending;
    /// The backend's files, then the prompt file.
    std::vector<std::filesystem::path> temp_files;
    std::chrono::steady_clock::time_point started;
    std::chrono::seconds cap{900};
    bool finished = false;
    /// Texts masked out of a failure reason: tokens and the endpoint's secret path.
    std::vector<std::string> secrets;
    /// When the output stream was first seen closed, and when the exit was first seen.
    std::optional<std::chrono::steady_clock::time_point> output_ended;
    std::optional<std::chrono::steady_clock::time_point> exit_seen;
    std::optional<sys::ChildExit> exit;
};

/// Starts a run. `environment` pairs follow the backend's: a non-empty value sets the
/// variable, an empty one removes it.
std::expected<AgentRun, std::string> start_agent_run(
    const AgentConfig& config, const AgentRoute& route, std::string_view task,
    const std::optional<std::string>& resume, std::string_view mcp_endpoint,
    const std::vector<std::pair<std::string, std::string>>& environment);

/// The events since the last poll, in order, at most `k_events_per_poll`; never waits.
std::vector<RunEvent> poll_agent_run(AgentRun& run);

/// Stops a running run with "cancelled"; a finished run is left alone.
void cancel_agent_run(AgentRun& run);

/// Kills the program and queues a failed `Done` with `reason` and the elapsed seconds.
void stop_agent_run(AgentRun& run, std::string reason);

/// Ends the program's whole process group; never fails, never waits.
void kill_agent_process(AgentRun& run);

/// The end of a run: its group killed (also after a `Done`), its temporary files deleted.
void discard_agent_run(AgentRun& run);

/// "http://{host}:{port}/mcp"; 127.0.0.1 for an unspecified address, IPv6 in brackets.
std::string mcp_url(std::string_view address, std::uint16_t port);

/// The cap's text in a stop reason: "{} s" below a minute, else "{} min".
std::string cap_text(std::chrono::seconds cap);

/// The child's environment: the variables of `inherited` ("NAME=value" each) that are always
/// passed or named in `passed`, in their order, then each pair applied in order. The rest of
/// this server's environment, which may hold the host's secrets, never reaches the program.
std::vector<std::string> agent_environment(
    const std::vector<std::string>& inherited, const std::vector<std::string>& passed,
    const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace dravo::agent
