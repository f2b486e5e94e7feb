#pragma once
// The per-tick character move: walking, sprinting, crouching, sliding, jumping (ground, wall,
// air), gliding, climbing and swimming under the player controller settings, the modifiers,
// effects and lingering speeds, then moving platforms, the character-controller move through
// the physics world, launches, bounces and teleporters, and the write-back.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// What the moves of one tick share. The world's movement modifiers are walked and sorted
/// once, at the first move that needs them: no move adds, changes or removes a modifier, so
/// the list holds for every move of the tick. Make one per tick (a scratch kept past the tick
/// would hold stale modifiers); the other members are storage each move reuses.
struct MoveScratch {
    /// Every `MoveModifier` of the world, ascending by id; filled by `world_modifiers`.
    std::vector<ModifierRecord> modifiers;
    bool collected = false;
    /// The records acting on the player of the current move, what its body touches and the
    /// bodies of that overlap query.
    std::vector<ModifierRecord> acting;
    std::vector<ScriptId> touched;
    std::vector<BodyHandle> touched_bodies;
    /// What the character's shape overlaps where a push out is asked.
    std::vector<physics::Penetration> overlaps;

    /// The world's modifiers, collected on the first call.
    const std::vector<ModifierRecord>& world_modifiers(const World& world);
};

/// Runs one move of the player with the input at the move's tick (the effect tick override
/// while a client re-steps, else the world tick), then tidies its movement effects. The
/// scratch is the tick's (see `MoveScratch`); without one the move collects for itself.
void step_player_move(World& world, ScriptId player, const ControlInput& input,
                      MoveScratch& scratch);
void step_player_move(World& world, ScriptId player, const ControlInput& input);

/// The movement step at the given tick.
void move_character(World& world, ScriptId player, const ControlInput& input, std::uint32_t tick,
                    MoveScratch& scratch);
void move_character(World& world, ScriptId player, const ControlInput& input, std::uint32_t tick);

/// The control a driver gives its vehicle this tick: throttle = gas − brake − stick y and
/// steer = stick x, each held to −1..1, drift and boost from the held actions of those names
/// (none while spectating); the neutral control while the player is frozen.
VehicleControl driver_control(const World& world, ScriptId player, const ControlInput& input);

/// The entity the player's move passes through: the first block (in configuration order)
/// whose carried-entity hook names one for the player; none otherwise.
std::optional<ScriptId> move_ignores(const World& world, ScriptId player);

/// The player's current collision shape: the standing or crouched capsule.
physics::ShapeDesc character_shape(const World& world, ScriptId player);

/// Whether the player passes through the other characters: the `player_collision` setting
/// says pass, or it says auto (or nothing) and a kit lets characters pass, or the player stands
/// in an owned place of the places block. The player's moves then leave the other characters'
/// bodies out, and so does a playtest bot's sight.
bool passes_characters(const World& world, ScriptId player);

/// Whether the body is a character's: the body of an entity's `PlayerBody`.
bool is_character_body(const World& world, physics::BodyHandle body);

}  // namespace morva::world
