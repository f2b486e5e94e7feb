#pragma once
// The agent's checks: after the AI agent changed a game, its folder is validated and, when
// clean, played by bots with fixed settings; one verdict with a text report goes back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-net/queue.h"

namespace luau {
class HeapLane;
}

namespace dravo::server {

/// The fixed playtest of the checks.
struct ProbeOptions {
    /// Real-time cap (s).
    std::uint32_t real_time_cap_secs = 60;
    std::uint32_t players = 6;
    std::uint64_t seed = 1;
    /// Game time played (s).
    std::uint32_t game_secs = 240;
    bool live_timing = false;
    /// The heap lane of the run's script states (`luau::StateOptions::heap_lane`), owned by the
    /// thread that runs the playtest; none: the system places their memory.
    const luau::HeapLane* heap_lane = nullptr;
};

/// What the probe reports: its verdict and its text report.
struct ProbeResult {
    bool passed = false;
    std::string report;
};

/// The checks' verdict.
struct Verdict {
    bool passed = false;
    std::string report;
};

/// The validation and the playtest the checks run.
struct AgentCheckCalls {
    /// The findings of the folder, warnings as "warning: {}", its states in the heap lane given
    /// (none: the system places them).
    std::function<std::vector<std::string>(const std::filesystem::path&,
                                           const luau::HeapLane* heap_lane)>
        check_package_scripts;
    std::function<ProbeResult(const std::filesystem::path&, const ProbeOptions&)> run_playtest;
};

/// The verdict of the checks of `folder`, their script states in `heap_lane` (a lane of the
/// calling thread; none: the system places them).
Verdict run_agent_checks(const std::filesystem::path& folder, const AgentCheckCalls& calls,
                         const luau::HeapLane* heap_lane);

/// The heap lane that the checks' thread takes for its script states.
inline constexpr int k_agent_checks_lane = 2;

/// The thread body: takes the checks' heap lane (where another thread holds it, the checks run
/// without one, and a warning says so), runs the checks and sends the verdict (dropped when
/// nobody listens).
void agent_checks_main(std::filesystem::path folder, net::QueueSender<Verdict> verdicts,
                       AgentCheckCalls calls);

/// The name of the checks thread (the system keeps 15 bytes of "tovlen-agent-checks").
inline constexpr const char* k_checks_thread_name = "tovlen-agent-ch";

/// Runs the checks of `folder` on a thread of their own and gives the receiving end of their
/// one verdict. When the thread can't be started, "error: starting the agent's checks: {}" is
/// printed and the channel is closed at once.
net::QueueReceiver<Verdict> start_agent_checks(const std::filesystem::path& folder,
                                               AgentCheckCalls calls);

}  // namespace dravo::server
