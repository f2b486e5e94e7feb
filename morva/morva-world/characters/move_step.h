#pragma once
// Internal to the movement step: what one move carries from its first half (velocities) to its
// second (platforms, the controller move, arrival and write-back).

#include <cmath>
#include <optional>
#include <vector>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/characters/move_settings.h"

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
};

/// The second half of the move: platforms, effect teleports and blinks, the controller move,
/// blocked rises, arrival, write-back and events.
void resolve_move(MoveStep& step);

/// Vector helpers of the movement step.
inline Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace morva::world
