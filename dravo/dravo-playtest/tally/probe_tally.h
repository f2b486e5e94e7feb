#pragma once
// The per-tick tally of a probe run: the host's step times, the script errors (distinct, at
// most 20 kept, every one counted), the round phases, an action log of the gameplay events the
// bots caused ("{block} {event}" with an optional detail), a few counters, and the menu replies
// the game dropped. Texts that come from the game (errors, details, reasons, log lines) have
// their control characters escaped, so none can forge a line of the report.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-playtest/tally/pet_tally.h"
#include "morva/morva-playtest/tally/course.h"
#include "morva/morva-playtest/tally/prediction.h"
#include "morva/morva-playtest/tally/tutorial.h"
#include "morva/morva-world/blocks/event_handle.h"

namespace dravo::playtest {

/// The most distinct script error lines a run keeps.
inline constexpr std::size_t kept_script_errors = 20;

/// The block events the tally reads, found once per world (`find_probe_events`), each at its
/// place in the tally's own list; a handle names no event where the game lacks its block.
struct ProbeEvents {
    /// The names an action line shows of one event: its block's and its own.
    struct Names {
        std::string block, event;
    };
    std::vector<morva::world::EventHandle> handles;
    /// Each handle's names, at the same place; empty where the handle names no event.
    std::vector<Names> names;
};

/// Finds the tally's events among a world's blocks.
ProbeEvents find_probe_events(std::span<const morva::blocks::BlockConfig> blocks);

/// Everything one probe run tallies.
struct ProbeTally {
    /// The events it reads, found before the run's first tick.
    ProbeEvents events;
    /// The host's step time of every tick (µs), in tick order.
    std::vector<std::uint64_t> step_times_us;
    std::vector<std::string> phases;
    std::vector<std::string> actions;
    /// Distinct "{path}: {kind}: {message}" lines, at most 20.
    std::vector<std::string> script_errors;
    /// One `{kind} "{title}"` per menu opened for a bot.
    std::vector<std::string> menus_opened;
    /// Distinct reasons for which the game dropped a bot's menu reply.
    std::vector<std::string> dropped_replies;
    /// The players seen firing or casting.
    std::vector<std::uint32_t> actors;
    std::vector<std::string> sky;
    PetTally pets;
    morva::playtest::CourseTally course_tally;
    morva::playtest::TutorialTally sight_tally;
    std::optional<morva::playtest::PredictionTally> prediction;
    /// Every script path that timed out, with its first timeout line, in order (not capped).
    std::vector<std::pair<std::string, std::string>> timed_out;
    /// The path of every pause, repeats kept (not capped).
    std::vector<std::string> paused;
    std::uint64_t script_error_count = 0;
    std::uint64_t hits_without_firing = 0;
    std::uint64_t npc_stuck = 0;
    double drive_speed_sum = 0.0;
    std::uint64_t drive_speed_samples = 0;
    std::uint64_t max_tweens = 0;
    std::uint64_t max_effect_events = 0;
    std::uint64_t dropped_effect_events = 0;
    std::uint32_t menu_picks = 0;
    std::uint32_t vehicle_enters = 0;
    std::uint32_t vehicle_exits = 0;
    std::uint32_t vehicle_crashes = 0;
    std::uint32_t vehicle_flips = 0;
    std::uint32_t grabs = 0;
    std::uint32_t throws = 0;
    std::uint32_t breaks = 0;
    std::uint32_t explosions = 0;
    std::uint32_t max_awake_bodies = 0;
};

/// Folds one host step (its duration and its output) into the tally.
void tally_probe_tick(ProbeTally& tally, std::chrono::nanoseconds step_time,
                      const game::TickOutput& output);

/// The action line of one block event, if the tally recognises it, and its counters.
void tally_block_event(ProbeTally& tally, const morva::blocks::BlockEvent& event);

}  // namespace dravo::playtest
