#pragma once
// The movement rules table a genre kit may put in its `rules` slot: the character move hands
// the rules its context and the player's kit memory at fixed points of the step (steering,
// timers, jumps, acceleration), and spawning, the move and the vehicles pass positions and
// velocities through the plane rules. The 2D kit's table is `kit_2d_move_rules`.

#include <array>
#include <cstdint>
#include <utility>

#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

using dravo::package::ViewKind;
using schema::Vec3;

/// The memory a kit's movement rules keep for one player: eight bytes and a flag byte.
struct KitMoveState {
    std::array<std::uint8_t, 8> bytes{};
    std::uint8_t flag = 0;
    bool operator==(const KitMoveState&) const = default;
};

/// What the character move hands a kit's movement rules for one call.
struct KitMoveContext {
    /// The `player_controller` settings (the defaults without the block).
    ControllerSettings settings;
    /// Length of one tick (s).
    float dt = 0.05f;
    /// Vertical speed at the start of the step (m/s).
    float vertical_speed = 0.0f;
    /// Gravity of the step (m/s², positive).
    float gravity = 20.0f;
    ViewKind view = ViewKind::three_d;
    /// Grounded at the start of the step.
    bool grounded = false;
    /// The input's jump button is held.
    bool jump_held = false;
};

/// Vertical speeds of a step at its start and end (m/s).
using VerticalSpeeds = std::pair<float, float>;

/// A kit's movement rules, in table order; every entry is set.
struct MoveRules {
    /// Reshapes the move wish (the stick turned by the view yaw).
    Vec3 (*steer)(const KitMoveContext&, Vec3 wish) = nullptr;
    /// Advances the kit's timers at the start of a step.
    void (*tick)(const KitMoveContext&, KitMoveState&) = nullptr;
    /// Whether the character jumps from the ground (or its grace) now.
    bool (*jump_now)(const KitMoveContext&, KitMoveState&, bool pressed) = nullptr;
    /// Told of a jump: from the ground, or an air jump.
    void (*jumped)(const KitMoveContext&, KitMoveState&, bool from_ground) = nullptr;
    /// Told of a jump press that did nothing.
    void (*press_unused)(const KitMoveContext&, KitMoveState&) = nullptr;
    /// May cut the step's vertical speeds (a released jump).
    VerticalSpeeds (*cut_jump)(const KitMoveContext&, KitMoveState&, VerticalSpeeds) = nullptr;
    /// The walk velocity moved toward the target (m/s).
    Vec3 (*accelerate)(const KitMoveContext&, Vec3 current, Vec3 target) = nullptr;
    /// Where a character or vehicle may stand for a position (m).
    Vec3 (*spawn_position)(ViewKind, Vec3 position) = nullptr;
    /// The step's translation from a position, kept to the play plane (m).
    Vec3 (*plane_translation)(ViewKind, Vec3 position, Vec3 translation) = nullptr;
    /// A velocity or displacement kept to the play plane.
    Vec3 (*plane_velocity)(ViewKind, Vec3 velocity) = nullptr;
    /// A character whose walk velocity the rules accelerate keeps it from step to step.
    bool keeps_walk_velocity = false;
};

/// The 2D kit's rules: coyote time, a jump buffer and variable jump height on the side view,
/// 8 or 4 walking directions on the top view, eased walk velocity, and positions and
/// velocities held to the z = 0 plane on the side view. Its kit memory holds the airborne
/// seconds (bytes 0–3), the jump-buffer seconds (bytes 4–7) and the jump-cut flag.
const MoveRules& kit_2d_move_rules();

}  // namespace morva::blocks
