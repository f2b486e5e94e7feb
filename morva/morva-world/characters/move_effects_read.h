#pragma once
// Reading a player's timed movement effects as the movement step applies them, and pushes: a
// one-off velocity added at once and recorded with its move tick so a client can replay it.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-world/characters/move_queries.h"

namespace morva::world {

/// The tick of the next move: the effect tick override, else the world tick when its moves
/// have not run yet, else the tick after it.
std::uint32_t move_tick(const World& world);

/// Whether the effect applies at the tick (start ≤ tick < until; an until of 0 never ends).
bool effect_applies(const MoveEffect& effect, std::uint32_t tick);

/// Whether the effect changes nothing.
bool effect_is_neutral(const MoveEffect& effect);

/// The player's `MoveEffects`; none for an id that is no player or has none.
std::optional<MoveEffects> move_effects_of(const World& world, ScriptId player);

/// The effects that apply at the tick, "max" entries of one key merged into one.
std::vector<MoveEffect> active_effects_at(const World& world, ScriptId player, std::uint32_t tick);

/// The applying effects as modifier records targeted at the player.
std::vector<ModifierRecord> effect_modifiers_at(const World& world, ScriptId player,
                                                std::uint32_t tick);

/// Adds a push (m/s) to the player at once and, on a server world, records it at the move
/// tick (the newest 8 records are kept); a zero push, or one that is not finite, does nothing,
/// and a push longer than 100 m/s is scaled down to 100, as every script call caps it.
void push_player(World& world, ScriptId player, Vec3 push);

}  // namespace morva::world
