/*
 * Judges a finished probe run: step times become percentiles, and the tally together with the
 * run's facts becomes findings, a verdict and the report's fields. Findings are gathered first,
 * while the tally's lists are still whole; the verdict follows from them, and only then are most
 * lists moved into the report. A new check therefore belongs before the verdict and before the
 * move of whatever it reads.
 */
#include "dravo/dravo-playtest/report/verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravo::playtest {
namespace {

// Caps instead of wrapping: 4294967296 becomes 4294967295, where a plain cast would give 0.
std::uint32_t saturate(std::uint64_t v) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> step_percentiles(std::vector<std::uint64_t> times) {
    // Also keeps the subtraction below from wrapping around, since the size is unsigned.
    if (times.empty()) return {0, 0};
    std::ranges::sort(times);
    const double last = static_cast<double>(times.size() - 1);
    const auto pick = [&](double q) -> std::uint64_t {
        // Four times have a last index of 3: p50 takes round(1.5) = 2, the third smallest, and p99
        // takes round(2.97) = 3, the largest. The result is always a measured time, never a blend
        // of two.
        const auto i = static_cast<std::size_t>(std::max(0.0, std::round(last * q)));
        return i < times.size() ? times[i] : 0;
    };
    return {pick(0.5), pick(0.99)};
}

ProbeReport assemble_probe_report(ProbeTally&& tally, const RunFacts& facts) {
    ProbeReport r;
    const auto error = [&](std::string text) {
        r.findings.push_back({std::move(text), FindingLevel::error});
    };
    const auto warning = [&](std::string text) {
        r.findings.push_back({std::move(text), FindingLevel::warning});
    };
    if (tally.hits_without_firing > 0) {
        error(
            fmt::format("{} weapons hits by a player who never fired", tally.hits_without_firing));
    }
    if (facts.stopped_at_cap) {
        error(fmt::format("stopped at the wall cap of {} s after {} ticks", facts.cap_seconds,
                          facts.host_tick));
    }
    // Five errors with two distinct lines give three findings: this summary and one for each line.
    if (tally.script_error_count > 0) {
        error(fmt::format("{} script errors ({} distinct)", tally.script_error_count,
                          tally.script_errors.size()));
    }
    for (const auto& line : tally.script_errors) error(line);
    for (const auto& reason : tally.dropped_replies)
        warning("the game dropped a menu reply: " + reason);
    if (tally.npc_stuck > 0) {
        warning(
            fmt::format("NPCs got stuck {} times (npcs Stuck): check the scene's walls and gaps",
                        tally.npc_stuck));
    }
    if (tally.dropped_effect_events > 0) {
        warning(fmt::format(
            "{} effect events never reached a client: at most {} go to one client per tick",
            tally.dropped_effect_events, 32));
    }
    // Consumes the course tally. Its findings become warnings below, and its summary is kept for
    // the report further down.
    morva::playtest::CourseReport course = morva::playtest::course_report(
        std::move(tally.course_tally), facts.host_tick, facts.tick_rate);
    for (auto& text : course.findings) warning(std::move(text));
    for (auto& text : morva::playtest::tutorial_skip_findings(tally.sight_tally))
        warning(std::move(text));
    if (tally.prediction) {
        if (auto text = morva::playtest::jank_finding(tally.prediction->summary))
            warning(std::move(*text));
    }
    // Exactly 300 awake bodies pass without a warning; the bound here and the number in the text
    // must change together.
    if (tally.max_awake_bodies >= 301) {
        warning(fmt::format(
            "{} dynamic bodies awake at once (over {}): fewer loose parts or less debris",
            tally.max_awake_bodies, 300));
    }
    if (facts.uses_rounds && tally.phases.empty()) error("the rounds block never started a phase");

    // Must come after the last finding, since an error added later would not fail the run.
    // Warnings alone leave it passed.
    r.passed = std::ranges::none_of(
        r.findings, [](const Finding& f) { return f.level == FindingLevel::error; });
    const auto [p50, p99] = step_percentiles(tally.step_times_us);
    r.step_p50_us = p50;
    r.step_p99_us = p99;
    // Has to run before the script errors are moved out below. These lines are copies: they stay
    // among the script errors as well.
    for (const auto& line : tally.script_errors) {
        if (line.find("Ui.") != std::string::npos) r.ui_errors.push_back(line);
    }
    r.tutorial = morva::playtest::tutorial_lines(tally.sight_tally, facts.tick_rate);
    r.phases = std::move(tally.phases);
    r.actions = std::move(tally.actions);
    r.script_errors = std::move(tally.script_errors);
    r.dropped_replies = std::move(tally.dropped_replies);
    r.menus_opened = std::move(tally.menus_opened);
    r.sky = std::move(tally.sky);
    r.pets = pet_lines(tally.pets);
    r.pets = facts.pets;
    r.course = std::move(course.summary);
    // A prediction summary without a single move is left out of the report.
    if (tally.prediction && tally.prediction->summary.moves > 0)
        r.prediction = tally.prediction->summary;
    r.ticks = facts.host_tick;
    r.menu_picks = tally.menu_picks;
    r.max_tweens = saturate(tally.max_tweens);
    r.max_effect_events = saturate(tally.max_effect_events);
    r.dropped_effect_events = saturate(tally.dropped_effect_events);
    r.vehicle_enters = tally.vehicle_enters;
    r.vehicle_exits = tally.vehicle_exits;
    r.vehicle_crashes = tally.vehicle_crashes;
    r.vehicle_flips = tally.vehicle_flips;
    r.grabs = tally.grabs;
    r.throws = tally.throws;
    r.breaks = tally.breaks;
    r.explosions = tally.explosions;
    // With no driven vehicle sampled the mean is 0, which avoids dividing zero by zero.
    r.mean_drive_speed = tally.drive_speed_samples
                             ? static_cast<float>(tally.drive_speed_sum /
                                                  static_cast<double>(tally.drive_speed_samples))
                             : 0.0f;
    r.max_awake_bodies = tally.max_awake_bodies;
    r.timed_out = std::move(tally.timed_out);
    r.paused = std::move(tally.paused);
    return r;
}

}  // namespace dravo::playtest
