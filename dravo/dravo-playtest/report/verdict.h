#pragma once
// The end of a probe run: the tally and the run's facts become the report's findings (errors
// fail it, warnings never do), its verdict, its step-time percentiles and its lists and counts.

#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-playtest/report/probe_report.h"
#include "dravo/dravo-playtest/tally/probe_tally.h"

namespace dravo::playtest {

/// What the run itself knows at its end.
struct RunFacts {
    /// The real-time cap stopped the loop before the last tick.
    bool stopped_at_cap = false;
    /// The cap's whole seconds.
    std::uint64_t cap_seconds = 0;
    /// The host's tick counter at the end.
    std::uint32_t host_tick = 0;
    std::uint32_t tick_rate = 0;
    /// The manifest lists the block `rounds`.
    bool uses_rounds = false;
    /// The pets lines of the run.
    std::vector<std::string> pets;
};

/// The p50 and p99 of the step times (µs), by rounded index into the sorted list.
std::pair<std::uint64_t, std::uint64_t> step_percentiles(std::vector<std::uint64_t> step_times_us);

/// The report of a finished run; consumes the tally.
ProbeReport assemble_probe_report(ProbeTally&& tally, const RunFacts& facts);

}  // namespace dravo::playtest
