/*
 * Plays a folder twice at most and folds the timing results of the second run into the first
 * report. The first run has real-time budgeting switched off and its report is the one returned;
 * the second is played only after the first passed. Of the second report only the `timed_out` and
 * `paused` lists are read, and they are split into scripts that were paused and scripts that
 * merely timed out. Each group that isn't empty becomes one summary finding plus one finding per
 * script, and a paused script also turns the result into a failure.
 */
#include "dravo/dravo-playtest/run/playtest.h"

#include <fmt/format.h>

#include <algorithm>

namespace dravo::playtest {

// Writes one head finding that names all the scripts, then one "real time:" finding for each.
// `scripts` should hold at least one entry, since the head is written even for an empty list.
// `passed` is left alone here; the caller clears it.
void report_script_cost(ProbeReport& report, int kind,
                        const std::vector<std::pair<std::string, std::string>>& scripts,
                        std::uint32_t seconds) {
    std::vector<std::string> paths;
    for (const auto& [path, line] : scripts) paths.push_back(path);
    const std::string names = fmt::format("{}", fmt::join(paths, ", "));
    std::string head =
        kind == 0
            ? fmt::format(
                  "scripts too slow for a live server: {} went past the {} ms of CPU time a script "
                  "gets each tick, again and again, in a second {} s run timed as a live server "
                  "times it, and were paused as a live server would pause them",
                  names, live_script_budget_ms, seconds)
            : fmt::format(
                  "scripts near a live server's limit: {} went past the {} ms of CPU time a script "
                  "gets each tick at least once in a second {} s run timed as a live server times "
                  "it, and a live server stops a callback there",
                  names, live_script_budget_ms, seconds);
    head +=
        ", though the tick clock of the first run fit them. Engine and library calls (sorting and "
        "copying "
        "tables, making Vector3s and strings, spawning, World queries) cost CPU time the tick "
        "clock doesn't "
        "count. Do less per tick: spread a big loop over several ticks (task.wait() every few "
        "hundred "
        "turns), keep a World.query result instead of querying inside a loop, and make fewer "
        "tables, "
        "Vector3s and strings in code that runs every tick";
    const FindingLevel level = kind == 0 ? FindingLevel::error : FindingLevel::warning;
    report.findings.push_back({std::move(head), level});
    for (const auto& [path, line] : scripts) {
        std::string text = "real time: " + line;
        report.findings.push_back({text, level});
        // `findings` took a copy just above, so the text can be moved now. Warnings stay out of
        // `script_errors`.
        if (kind == 0) report.script_errors.push_back(std::move(text));
    }
}

ProbeReport run_playtest(const std::string& folder, const ProbeOptions& options,
                         const ProbeClock& clock) {
    ProbeOptions first_options = options;
    first_options.real_time = false;
    ProbeReport first = run_probe(folder, first_options, clock);
    if (!first.passed) return first;

    ProbeOptions timed = options;
    // Both limits only shorten the run: with 300 s asked for, the timed run lasts 120 s, and with
    // 45 s it keeps 45.
    timed.wall_cap = std::min<std::chrono::nanoseconds>(options.wall_cap, std::chrono::seconds(30));
    timed.seconds = std::min<std::uint32_t>(options.seconds, 120);
    timed.real_time = true;
    const ProbeReport second = run_probe(folder, timed, clock);

    // Every timeout and pause of the timed run counts, not only the lines its report keeps.
    std::vector<std::pair<std::string, std::string>> too_slow;
    std::vector<std::pair<std::string, std::string>> near_limit;
    for (const auto& entry : second.timed_out) {
        // Matched by path, the first half of the entry. A path in `paused` without an entry in
        // `timed_out` yields no finding.
        const bool paused = std::ranges::find(second.paused, entry.first) != second.paused.end();
        (paused ? too_slow : near_limit).push_back(entry);
    }
    if (!too_slow.empty()) {
        report_script_cost(first, 0, too_slow, timed.seconds);
        first.passed = false;
    }
    if (!near_limit.empty()) report_script_cost(first, 1, near_limit, timed.seconds);
    return first;
}

}  // namespace dravo::playtest
