#pragma once
// One tick of a server world: inputs, moves, presses and taps as block events, the blocks'
// systems around the physics step, moved bodies written back, players away too long retired,
// the tick advanced and the tick's block events handed back.

#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// Taps a player gets through per second.
inline constexpr std::size_t taps_per_second = 10;
/// How far (m) a tap may land from the player, and from the tapped entity's part box.
inline constexpr float tap_reach = 64.0f;
/// Seconds a held seat lasts before the player leaves.
inline constexpr std::uint32_t away_seconds = 30;

/// Advances the world by one tick; gives every block event queued since the last step, then
/// the events the blocks' on_events hooks queued.
std::vector<BlockEvent> step_world(World& world);

/// Drops the events queued so far; their payload lists are kept, emptied, for the next events.
void drop_events(World& world);

/// Takes back the events a step handed over once they are read: their payload lists and the
/// list's own room (up to `spare_event_room`) go to the next step's events. Nothing may hold a
/// reference into them afterwards.
void take_back_events(World& world, std::vector<BlockEvent> events);

/// Rebuilds the kinematic pose map from the physics poses of every kinematic part body.
void snapshot_kinematic_poses(World& world);

}  // namespace morva::world
