#pragma once
// One headless probe run of a game folder on the calling thread: its own game host, bot
// players named bot1, bot2 … seeded from the run's seed, a fixed number of game ticks or a
// real-time cap, and the report of what the bots reached and what went wrong. A game that does
// not load or start gives a failed report; nothing here touches the network.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dravo/dravo-playtest/report/probe_report.h"
#include "dravo/dravo-playtest/run/probe_client.h"

namespace luau {
class HeapLane;
}

namespace dravo::playtest {

/// The settings of one probe run.
struct ProbeOptions {
    /// The most real time the run may take.
    std::chrono::nanoseconds wall_cap = std::chrono::seconds(60);
    std::uint64_t players = 6;
    std::uint64_t seed = 1;
    /// Game seconds to play.
    std::uint32_t seconds = 240;
    /// Scripts are budgeted by processor time as a live server does, not by their work.
    bool real_time = false;
    /// The heap lane of the run's script states (`luau::StateOptions::heap_lane`), owned by the
    /// calling thread; none: the system places their memory.
    const luau::HeapLane* heap_lane = nullptr;
    /// Where the link and log settings are read.
    ProbeEnvironment environment = process_environment;
};

/// A monotonic clock; tests give their own.
using ProbeClock = std::function<std::chrono::steady_clock::time_point()>;

/// Plays the folder and gives the run's report.
ProbeReport run_probe(const std::string& folder, const ProbeOptions& options,
                      const ProbeClock& clock = std::chrono::steady_clock::now);

}  // namespace dravo::playtest
