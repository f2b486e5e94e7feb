#pragma once
// How often and why the watched bot's predicted moves are corrected: fed each tick with what
// happened to the bot (its own casts, actions and item uses, hits, status changes, moves made
// by the game, other bots and moving vehicles close to it) and with the client's running
// figures of every snapshot, it puts each correction episode down to a snap, a bump or its most
// likely cause, and gives the report's texts and a finding when the screen would jank.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/blocks/event_handle.h"
#include "morva/morva-schema/value.h"

namespace morva::playtest {

using schema::Vec3;

/// The figures the report reads, in its order.
struct PredictionSummary {
    float seconds = 0.0f;
    std::uint32_t moves = 0;
    std::uint32_t corrections = 0;
    /// Metres.
    float distance = 0.0f;
    float longest = 0.0f;
    std::uint32_t snaps = 0;
    std::uint32_t bumps = 0;
    std::uint32_t after_cast = 0;
    std::uint32_t after_action = 0;
    std::uint32_t after_item_use = 0;
    std::uint32_t after_hit = 0;
    std::uint32_t after_status = 0;
    std::uint32_t casts = 0;
    std::uint32_t actions = 0;
    std::uint32_t item_uses = 0;
    bool operator==(const PredictionSummary&) const = default;
};

/// The client's running prediction figures as of one snapshot.
struct ClientFigures {
    std::uint32_t moves = 0;
    std::uint32_t corrections = 0;
    /// Metres.
    float distance = 0.0f;
    std::uint32_t snaps = 0;
};

/// A correction episode: its snapshot tick and largest correction (m).
struct Episode {
    std::uint32_t tick = 0;
    float largest = 0.0f;
};

/// The tally of one run's watched bot.
struct PredictionTally {
    std::deque<std::uint32_t> recent_bumps;
    std::deque<std::uint32_t> recent_casts;
    std::deque<std::uint32_t> recent_actions;
    std::deque<std::uint32_t> recent_item_uses;
    std::deque<std::uint32_t> recent_hits;
    std::deque<std::uint32_t> recent_statuses;
    std::optional<Vec3> last_position;
    std::optional<std::uint32_t> snap_mark;
    std::optional<std::uint32_t> bump_mark;
    std::optional<Episode> episode;
    PredictionSummary summary;
    ClientFigures previous;
};

/// The watched bot in one tick: its position and the other bots' positions.
struct WatchedBot {
    std::optional<Vec3> position;
    std::vector<Vec3> others;
};

/// The watched bot as vehicles touch it.
struct SeatedBot {
    Vec3 position;
    bool seated = false;
    std::uint32_t vehicle = 0;
};

/// A vehicle near the watched bot.
struct VehicleTouch {
    bool moving_a = false;
    std::uint32_t script_id = 0;
    Vec3 position;
    float extent_x = 0.0f;
    float extent_z = 0.0f;
    bool moving_b = false;
};

/// The block events the tally reads, found once per world; a handle names no event where the
/// game lacks its block.
struct PredictionEvents {
    world::EventHandle respawned, damaged, sat, stood, spawned, entered, exited, cast, refused,
        applied, expired, used;
};

/// Finds the tally's events among a world's blocks.
PredictionEvents find_prediction_events(std::span<const blocks::BlockConfig> blocks);

/// Whether some event is one of the handles' and names the bot first.
bool match_bot_event(const std::vector<blocks::BlockEvent>& events,
                     std::initializer_list<world::EventHandle> handles, std::uint32_t script_id);

/// Folds one tick's events into the tally: the world's events of `watched`, and the bot's action
/// presses, named by the world's `action_names`.
void note_tick_events(PredictionTally& tally, const PredictionEvents& watched,
                      std::span<const std::string> action_names, std::uint32_t tick,
                      std::uint32_t script_id, const WatchedBot& bot,
                      const std::vector<blocks::BlockEvent>& events);
void note_vehicle_touches(PredictionTally& tally, std::uint32_t tick, const SeatedBot& bot,
                          const std::vector<VehicleTouch>& vehicles);
void note_snapshot(PredictionTally& tally, std::uint32_t tick, const ClientFigures& figures);

std::string prediction_line(const PredictionSummary& summary);
std::optional<std::string> own_presses_line(const PredictionSummary& summary);
std::string cause_line(const PredictionSummary& summary);
std::vector<std::string> prediction_fixes(const PredictionSummary& summary);
std::optional<std::string> jank_finding(const PredictionSummary& summary);

}  // namespace morva::playtest
