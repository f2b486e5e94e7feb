#pragma once
// The per-tick character move: walking, sprinting, crouching, sliding, jumping (ground, wall,
// air), gliding, climbing and swimming under the player controller settings, the modifiers,
// effects and lingering speeds, then moving platforms, the character-controller move through
// the physics world, launches, bounces and teleporters, and the write-back.

#include <cstdint>
#include <optional>

#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/core/vehicle_hooks.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Runs one move of the player with the input at the move's tick (the effect tick override
/// while a client re-steps, else the world tick), then tidies its movement effects.
void step_player_move(World& world, ScriptId player, const ControlInput& input);

/// The movement step at the given tick.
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

}  // namespace morva::world
