#pragma once
// Time in the match-flow blocks: timers count ticks, and what players and scripts see is whole
// seconds left, rounded up; and mode claims that write only when they change.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// `seconds` at the world's tick rate, rounded, within 1 .. 4294967295.
std::uint32_t countdown_ticks(const world::World& world, double seconds);

/// `seconds` at the world's tick rate, rounded, within 0 .. 4294967295 (a wait that may be none).
std::uint32_t whole_ticks(const world::World& world, double seconds);

/// Whether another block's answer is the bool true; errors and other answers count as false.
bool bool_answer(const BlockCallResult& answer);

/// The whole seconds `ticks` last at the world's tick rate (0 taken as 1), rounded up.
std::int64_t seconds_shown(const world::World& world, std::uint64_t ticks);

/// Sets (or with none withdraws) the owner's mode claim on the player; nothing when the player
/// already holds exactly that claim (or none to withdraw).
void set_mode_claim(world::World& world, ScriptId player, std::string_view owner,
                    std::optional<world::PlayerMode> mode);

}  // namespace morva::blocks
