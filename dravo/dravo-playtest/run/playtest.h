#pragma once
// The one entry of a probe playtest: a run of the folder with scripts budgeted by their work,
// and, when it passed, a second, shorter run timed as a live server times scripts, whose
// timeouts become findings of the first report — scripts a live server would pause fail the
// playtest, scripts that only touched the limit warn.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-playtest/run/probe_run.h"

namespace dravo::playtest {

/// The live per-tick script budget (ms).
inline constexpr float live_script_budget_ms = 5.0f;

/// Plays the folder once, or twice when the first run passed, and gives the first report.
ProbeReport run_playtest(const std::string& folder, const ProbeOptions& options,
                         const ProbeClock& clock = std::chrono::steady_clock::now);

/// Adds the findings of one kind (0: too slow, 1: near the limit) about these timed-out scripts
/// (path, first timeout line) of a `seconds` long timed run.
void report_script_cost(ProbeReport& report, int kind,
                        const std::vector<std::pair<std::string, std::string>>& scripts,
                        std::uint32_t seconds);

}  // namespace dravo::playtest
