#pragma once
// A player's character: its first components and its character body, removing the body,
// teleporting, grounding, the placement count clients read, the aim ray, the reset of the
// move memory after a teleport or a new body, and join admission.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Gives a joining player's entity its `Transform`, `Player` and `Motion` from the player
/// controller settings and its character body at `position` (m).
void spawn_player_character(World& world, ScriptId player, std::string name, Vec3 position);

/// Adds the standing character body at `position` and its `PlayerBody` and a default `Mover`
/// (an earlier body is not removed).
void create_character_body(World& world, ScriptId player, Vec3 position);

/// Takes the `PlayerBody` off and removes its body; the `Mover` stays.
void remove_character_body(World& world, ScriptId player);

/// Writes the `driver` of the vehicle's `Vehicle` (a change-tracked write); nothing without
/// the entity or its `Vehicle`.
void set_vehicle_driver(World& world, ScriptId vehicle, std::optional<ScriptId> driver);

/// Takes the player out of its vehicle seat: the seat goes, seat 1's vehicle loses its
/// driver, and the vehicles block hears of it ("Exited"). Nothing without a seat.
void leave_vehicle_seat(World& world, ScriptId player);

/// How far from the origin (m), along each axis, a player can be put: past it the squares and
/// sums that moves and the physics queries take of coordinates lose all precision and overflow
/// a float on the way to infinities.
inline constexpr float position_limit = 1.0e6f;

/// Whether a player can be put at `position`: its three coordinates finite and within
/// ±`position_limit`.
bool placeable(Vec3 position);

/// Moves the player to `position` (m), keeping only its heading; leaves a vehicle seat first
/// (on a server world), clears the contact and the move memory's velocities. A position that
/// is not `placeable` (not finite, or farther out than `position_limit`) changes nothing.
void teleport_player(World& world, ScriptId player, Vec3 position);

/// Finds what the character stands on: a ball of the capsule's radius cast 0.02 m down from
/// its lower hemisphere's centre.
void refresh_grounding(World& world, ScriptId player);

/// Raises the entity's placement count by one (server worlds only).
void touch_entity_by_script_id(World& world, ScriptId id);

/// Rebuilds the player's `Mover` and `Motion` after a teleport or a new body.
void reset_move_state(World& world, ScriptId player);

/// Records the body as the entity's in the body index.
void index_body(World& world, BodyHandle body, ScriptId id);

/// Forgets the body in the body index.
void forget_body(World& world, BodyHandle body);

/// A ray along which a player aims: origin (m) and unit direction.
struct AimRay {
    Vec3 origin;
    Vec3 direction;
    bool operator==(const AimRay&) const = default;
};

/// The eye height (m) of a camera mode index (top_down 3 and flat 6 look from 0.3 m, others
/// from 1.5 m) for a character of size `size`.
float eye_height(std::uint8_t camera_mode, float size);

/// The ray from the player's eye along its view; none without input or `Transform`. The camera
/// mode is the given one, else the player's own override, else the camera block's `mode` as
/// `camera_settings` gives it (a 2D game's third_person reads as flat).
std::optional<AimRay> player_aim_ray(const World& world, ScriptId id,
                                     std::optional<std::uint8_t> camera_mode = std::nullopt);

/// The outcome of a join request.
enum class JoinAdmission : std::uint8_t { admit = 0, version_mismatch = 1, server_full = 2 };

/// Whether a join is admitted. `returning` must come only from a verified identity (an account
/// that holds a player entry): it admits past the player limit.
JoinAdmission join_admission(std::uint16_t client_version, std::uint16_t server_version,
                             std::uint64_t joined, std::uint32_t max_players, bool returning);

}  // namespace morva::world
