/*
 * Runs the playtest library on the calling thread and hands back its pass flag and formatted
 * report.
 */
#include "dravo/dravo-server/mcp_thread/agent_playtest.h"

#include "dravo/dravo-playtest/run/playtest.h"

namespace dravo::server {

ProbeResult probe_playtest(const std::filesystem::path& folder, const ProbeOptions& options) {
    playtest::ProbeOptions probe;
    // Options are copied one by one; a new one must be added here, or the playtest keeps its own
    // default.
    probe.wall_cap = std::chrono::seconds(options.real_time_cap_secs);
    probe.players = options.players;
    probe.seed = options.seed;
    probe.seconds = options.game_secs;
    probe.real_time = options.live_timing;
    probe.heap_lane = options.heap_lane;
    const playtest::ProbeReport report = playtest::run_playtest(folder.string(), probe);
    return ProbeResult{report.passed, playtest::format_probe_report(report)};
}

AgentCheckCalls with_probe_playtest(AgentCheckCalls calls) {
    // Replaces any playtest already set; the validation stays.
    calls.run_playtest = probe_playtest;
    return calls;
}

}  // namespace dravo::server
