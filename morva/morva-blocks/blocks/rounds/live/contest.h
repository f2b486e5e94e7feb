#pragma once
// Who takes part in a round: contestants and their knock-outs, the seen-alive marker, the
// health block's answer on who is alive, and the end rules on the contestants left.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

enum class ContestStatus : std::uint8_t { in = 0, out = 1, none = 2 };

/// Writes `Contestant { out }` onto the player; nothing without the kind.
void set_contestant(world::World& world, ScriptId player, bool out);

ContestStatus contestant_status(const world::World& world, ScriptId player);

/// Sets or clears the marker that the contestant was alive during this round.
void mark_seen_alive(world::World& world, ScriptId player, bool on);

/// The health block's `isAlive` answer; anything but a bool (no health block) is alive.
bool is_alive(world::World& world, ScriptId player);

/// The players in play still in the round, ascending.
std::vector<ScriptId> remaining_contestants(const world::World& world);
/// The same into `out`.
void remaining_contestants_into(const world::World& world, std::vector<ScriptId>& out);

/// The number of different non-empty teams among the players.
std::size_t distinct_team_count(const world::World& world, std::span<const ScriptId> players);

/// Knocks out the contestants in that died after being seen alive.
void knock_out_dead(world::World& world);

/// Ends a running round when its `end_when` rule is met; true when it did.
bool check_round_end(world::World& world);

/// Removes every `Contestant` and its seen-alive marker (the return to waiting).
void clear_contestants(world::World& world);

}  // namespace morva::blocks
