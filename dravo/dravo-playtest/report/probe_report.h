#pragma once
// What one probe playtest found and its text: a headline (verdict, ticks, phases, actions,
// errors, step times), one line per kind of gameplay that happened (menus, effects, puzzles,
// lobby, navigation, emotes, trading, course, prediction, tutorial, sky, pets, vehicles,
// physics), the findings, and the most frequent actions. A line whose gameplay did not occur
// is left out.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-playtest/tally/prediction.h"

namespace dravo::playtest {

/// A finding's weight: an error fails the playtest.
enum class FindingLevel : std::uint8_t { error = 0, warning = 1 };

struct Finding {
    std::string text;
    FindingLevel level = FindingLevel::error;
    bool operator==(const Finding&) const = default;
};

/// Everything one probe playtest found.
struct ProbeReport {
    bool passed = true;
    std::uint32_t ticks = 0;
    std::vector<std::string> phases;
    std::vector<std::string> actions;
    std::vector<std::string> script_errors;
    std::vector<Finding> findings;
    std::uint64_t step_p50_us = 0;
    std::uint64_t step_p99_us = 0;
    std::vector<std::string> menus_opened;
    std::uint32_t menu_picks = 0;
    std::vector<std::string> dropped_replies;
    std::vector<std::string> ui_errors;
    std::uint32_t max_tweens = 0;
    std::uint32_t max_effect_events = 0;
    std::uint32_t dropped_effect_events = 0;
    std::vector<std::string> course;
    std::optional<morva::playtest::PredictionSummary> prediction;
    std::vector<std::string> tutorial;
    std::vector<std::string> sky;
    std::vector<std::string> pets;
    std::uint32_t vehicle_enters = 0;
    std::uint32_t vehicle_exits = 0;
    std::uint32_t vehicle_crashes = 0;
    std::uint32_t vehicle_flips = 0;
    /// m/s.
    float mean_drive_speed = 0.0f;
    std::uint32_t grabs = 0;
    std::uint32_t throws = 0;
    std::uint32_t breaks = 0;
    std::uint32_t explosions = 0;
    std::uint32_t max_awake_bodies = 0;
    /// Every script path that timed out with its first timeout line, and every pause's path, of
    /// the whole run (the cost check of a timed run reads these, not the 20 kept lines).
    std::vector<std::pair<std::string, std::string>> timed_out;
    std::vector<std::string> paused;
};

/// A failed report holding one error finding with the text, and nothing else.
ProbeReport failed_probe_report(std::string text);

/// Distinct texts with their counts, most first; equal counts keep their first appearance.
std::vector<std::pair<std::string, std::uint64_t>> count_by_text(
    const std::vector<std::string>& texts);

/// " (a x2, b x1, c x1)" of the three most frequent texts; empty for an empty list.
std::string top_three(const std::vector<std::string>& texts);

/// The report as the text an agent reads.
std::string format_probe_report(const ProbeReport& report);

}  // namespace dravo::playtest
