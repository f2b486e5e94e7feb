#pragma once
// The typed components of a character that are no script-visible kinds: the character body
// with its ground contact (`PlayerBody`) and the move memory the movement step carries from
// tick to tick (`Mover`), plus the game's view kind, a world resource.

#include <array>
#include <cstdint>
#include <optional>

#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/kits/kit_move_rules.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

using physics::BodyHandle;

/// A player's character body and what it stood on.
struct PlayerBody {
    /// The body the character stands on after the last step.
    std::optional<BodyHandle> ground;
    /// The ground of the step before.
    std::optional<BodyHandle> last_ground;
    /// The character's body.
    BodyHandle body = 0;
    /// The body position last written (m).
    Vec3 position;
    /// Vertical velocity (m/s).
    float vertical_speed = 0.0f;
    /// The last grounding or move found ground.
    bool grounded = false;
    /// Grounded at the start of the last step, without jumping off a platform or teleporting.
    bool was_grounded = false;
    bool operator==(const PlayerBody&) const = default;
};

using blocks::KitMoveState;

/// The per-player move memory; not replicated (a client rebuilds its own from `Motion`).
struct Mover {
    /// Velocity from pushes, launches and forces, decaying (m/s).
    Vec3 push_velocity;
    /// Seconds of slide left.
    float slide_left = 0.0f;
    /// Direction of the slide in progress.
    Vec3 slide_direction;
    /// The yaw the platform turned during the last step (rad).
    float platform_turn_step = 0.0f;
    /// Horizontal normal of the wall of the last wall jump.
    Vec3 wall_normal;
    /// Horizontal walking velocity remembered from the last step (m/s).
    Vec3 walk_velocity;
    KitMoveState kit_state;
    /// Air jumps used since the player last stood on the ground.
    std::uint8_t air_jumps_used = 0;
    bool gliding = false;
    /// The character has its crouched capsule.
    bool crouched = false;
    /// The ground is a moving (kinematic) body.
    bool on_kinematic = false;
    /// An air or wall jump started in the last step.
    bool jumped_in_air = false;
    /// `walk_velocity` is kept for the next step.
    bool walk_velocity_held = false;
    /// The last step teleported the player.
    bool teleported = false;
    /// The player stands on, or in, a teleporter.
    bool on_teleporter = false;
    bool operator==(const Mover&) const = default;
};

/// The part shape a character is disguised as (the `Part` shape numbering; above 8: a box).
struct Disguised {
    std::uint16_t shape = 0;
};

/// The game's view (3d, 2d-side, 2d-top), as the manifest names it.
using ViewKind = dravo::package::ViewKind;

/// The world resource that holds the view kind.
struct WorldView {
    ViewKind view = ViewKind::three_d;
};

/// Character capsule sizes (m): half height standing and crouched, radius.
inline constexpr float standing_half_height = 0.5f;
inline constexpr float crouched_half_height = 0.25f;
inline constexpr float character_radius = 0.4f;

}  // namespace morva::world
