#pragma once
// What a client needs to predict its own character: the whole movement state of one character
// (taken after each predicted move, put back before a replay), the check of a recorded state
// against the server's `Motion`, the two rules by which a mirror world takes the server's
// `Motion`, and small readers of the move memory.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The movement state of one character.
struct CharacterState {
    PlayerBody body;
    Transform transform;
    Mover mover;
    Motion motion;
};

/// The player's state; none without `Transform`, `PlayerBody` or `Motion` (a missing `Mover`
/// reads as the default one).
std::optional<CharacterState> character_state_of(const World& world, ScriptId player);

/// Puts a recorded state back: shape and pose of the body and the four components. False when
/// the player has no `PlayerBody`.
bool apply_character_state(World& world, ScriptId player, const CharacterState& state);

/// Whether the recorded `Motion` agrees with the server's held field values: state, moves and
/// jumps equal, velocity, slip and platform velocity within 0.001 m/s, stamina within 0.05 s.
/// False when no server value is held.
bool matches_server_motion(const CharacterState& state, const std::optional<ValueList>& held);

/// The mirror world's rule for the server's `Motion` of the local player: the move set always,
/// the stamina only when it is more than a second away; the rest stays predicted.
void apply_server_motion(World& world, ScriptId player, const ValueList& values);

/// Whether the server's `Motion` news differs from the held: another move set, or a stamina
/// more than a second away.
bool motion_differs(const std::optional<ValueList>& held, const std::optional<ValueList>& next);

/// The name of the player's movement state; none without `Motion`.
std::optional<std::string_view> motion_state_name(const World& world, ScriptId player);

/// The player's character body.
std::optional<BodyHandle> player_body_handle(const World& world, ScriptId player);

/// The entity's placement count (0 without `Placements`).
std::uint32_t placement_count(const World& world, ScriptId player);

/// The player's recorded pushes, oldest first.
std::vector<Push> pushes_of(const World& world, ScriptId player);

/// Flags and the last platform turn of the player's move memory (false or 0 without one).
bool mover_on_kinematic(const World& world, ScriptId player);
bool mover_jumped_in_air(const World& world, ScriptId player);
bool mover_teleported(const World& world, ScriptId player);
float mover_platform_turn_step(const World& world, ScriptId player);

}  // namespace morva::world
