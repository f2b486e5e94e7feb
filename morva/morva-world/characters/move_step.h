#pragma once
// Internal to the movement step: the one state that the named steps of a move hand on, from
// its first half (gathering, modifiers, ground mode, vertical speeds, velocities, stamina,
// crouch shape) to its second (platforms, the controller move, arrival and write-back).

#include <cmath>
#include <optional>
#include <vector>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/input/control_input.h"

namespace morva::world {

/// The ground mode of one move.
enum class MoveMode : std::uint8_t { swim = 0, climb, slide, crouch, sprint, walk };

/// One move in progress.
struct MoveStep {
    World& world;
    ScriptId player;
    ecs::Entity entity;
    ControlInput input;
    std::uint32_t tick;
    /// What the moves of this tick share.
    MoveScratch& scratch;

    PlayerBody body;
    Mover mover;
    Motion motion;
    MoveSettings settings;
    physics::ShapeDesc shape;

    float dt = 0.05f;
    float gravity = 20.0f;
    float jump_speed = 0.0f;
    float speed_scale = 1.0f;
    float jump_scale = 1.0f;
    float friction = 1.0f;
    Vec3 force;
    Vec3 flow;
    bool frozen = false;
    bool grounded = false;
    std::optional<BodyHandle> ground;
    Vec3 position;

    MoveMode mode = MoveMode::walk;
    bool sprinting = false;
    bool crouch = false;
    bool platform_jump = false;
    MoveState airborne = MoveState::Air;
    /// Horizontal velocity of the step (m/s) and the vertical speeds at its start and end.
    Vec3 horizontal;
    float v_start = 0.0f;
    float v_end = 0.0f;
    float stamina = 0.0f;

    /// The kit's movement rules (null without a kit that has them) and what they are handed.
    const blocks::MoveRules* rules = nullptr;
    blocks::KitMoveContext kit;
    /// The entity whose body the move passes through (what the player carries).
    std::optional<BodyHandle> ignored;
    /// The player passes through the other characters.
    bool pass = false;

    // Handed from step to step within the first half.
    /// Walk speed after the player's speed scale (m/s).
    float walk_speed = 5.0f;
    /// Forward along the view yaw, and the stick turned by it: where the player wants to go.
    Vec3 facing;
    Vec3 wish;
    /// The stick's forward axis.
    float stick_y = 0.0f;
    bool sprint_held = false;
    bool crouch_held = false;
    /// A crouched player has the room to stand up.
    bool stand_ok = true;
    bool disguised = false;
    /// The movement state the move started in.
    MoveState start_state = MoveState::Walk;
    /// The water surface a swimming modifier puts the player in (m).
    std::optional<float> modifier_water;
    /// The ground mode's speed factor (times walk speed).
    float multiplier = 1.0f;
    /// The horizontal velocity the ground mode set outright (swim, climb) (m/s).
    Vec3 target;
    bool horizontal_set = false;
};

/// The second half of the move: platforms, effect teleports and blinks, the controller move,
/// blocked rises, arrival, write-back and events.
void resolve_move(MoveStep& step);

}  // namespace morva::world
