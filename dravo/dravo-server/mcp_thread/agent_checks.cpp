/*
 * Judges a changed game folder on a thread of its own. Validation comes first and the bot playtest
 * only runs when it finds no problems; both end in one text report. The verdict travels back
 * through a queue of one, which the room polls.
 */
#include "dravo/dravo-server/mcp_thread/agent_checks.h"

#include <pthread.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include "dravo/dravo-game/game_host.h"
#include "lib/luau/runtime/heap_lane.h"

namespace dravo::server {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

Verdict run_agent_checks(const std::filesystem::path& folder, const AgentCheckCalls& calls,
                         const luau::HeapLane* heap_lane) {
    std::vector<std::string> warnings;
    std::vector<std::string> problems;
    for (std::string& line : calls.check_package_scripts(folder, heap_lane)) {
        if (line.size() >= 8 && line.starts_with("warning:")) {
            warnings.push_back(std::move(line));
        } else {
            problems.push_back(std::move(line));
        }
    }
    // Problems go before warnings and skip the playtest: findings "warning: a" and "b" give a
    // failed verdict with "validate:", "b" and "warning: a" on three lines.
    if (!problems.empty()) {
        std::vector<std::string> all = problems;
        all.insert(all.end(), warnings.begin(), warnings.end());
        return Verdict{false, "validate:\n" + joined(all)};
    }
    const ProbeResult probe = calls.run_playtest(folder, ProbeOptions{.heap_lane = heap_lane});
    std::string report;
    if (!warnings.empty()) report = "validate:\n" + joined(warnings) + "\n";
    report += "playtest:\n" + probe.report;
    return Verdict{probe.passed, std::move(report)};
}

void agent_checks_main(std::filesystem::path folder, net::QueueSender<Verdict> verdicts,
                       AgentCheckCalls calls) {
    // The checks' states lie in a lane of their own, so that the room's reloads, made at times
    // of their own on the room's thread, never move them.
    auto lane = luau::take_lane_or_warn(k_agent_checks_lane, "the agent's checking");
    // The lane is a local here, so it outlives the states of both steps.
    verdicts.offer(run_agent_checks(folder, calls, lane ? &*lane : nullptr));
}

net::QueueReceiver<Verdict> start_agent_checks(const std::filesystem::path& folder,
                                               AgentCheckCalls calls) {
    auto [sender, receiver] = net::QueueReceiver<Verdict>::make(1);
    try {
        std::thread thread(agent_checks_main, folder, std::move(sender), std::move(calls));
        ::pthread_setname_np(thread.native_handle(), k_checks_thread_name);
        // Detached only after naming, which needs the handle. The thread got its arguments by
        // value.
        thread.detach();
    } catch (const std::system_error& e) {
        // The sender is destroyed with the failed thread's arguments, which closes the queue; the
        // room then reads a failed verdict instead of waiting.
        std::fprintf(stderr, "error: starting the agent's checks: %s\n", e.what());
    }
    // A structured binding is not moved implicitly on return, so the move is written out.
    return std::move(receiver);
}

}  // namespace dravo::server
