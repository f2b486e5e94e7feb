#pragma once
// The engine's typed components: the values of the 24 engine kinds live in these, not in the
// kind pools. Field defaults here are the ones a default-built component has; what a kind's set
// operation stores for a missing value is the conversion's business (engine_values.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_tuning.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

using schema::Quat;
using schema::Rgb;
using schema::Vec3;

/// Where an entity is: position (m) and rotation; the yaw is derived from the rotation.
struct Transform {
    Vec3 position;
    Quat rotation;
};

/// The variants of `Part.shape`, in the declaration's order (the numbers are stored); a value
/// past the last reads as a box.
enum class PartShape : std::uint16_t {
    box = 0,
    sphere = 1,
    cylinder = 2,
    crate = 3,
    barrel = 4,
    chair = 5,
    wedge = 6,
    cone = 7,
    torus = 8,
    count,
};

/// The shape of a stored variant index, a box for one past the last.
constexpr PartShape part_shape(std::uint16_t index) {
    return index < static_cast<std::uint16_t>(PartShape::count) ? static_cast<PartShape>(index)
                                                                : PartShape::box;
}

/// A part's form: shape and body as variant indices (body 0 static, 1 kinematic, 2 dynamic).
struct Part {
    std::uint16_t shape = 0;
    Vec3 size{1, 1, 1};
    Rgb color;
    std::uint16_t body = 0;
    bool visible = true;
    bool collide = true;
    bool platform_momentum = true;
};

/// A player's character record.
struct Player {
    std::string name;
    bool frozen = false;
    /// Size scale, 0.5 to 4.
    float size = 1.0f;
    /// Seconds a size change takes, 0.2 to 10.
    float size_seconds = 0.5f;
};

/// A player's mode, numbered in the order playing, waiting, spectating.
enum class PlayerMode : std::uint8_t { Playing = 0, Waiting = 1, Spectating = 2 };

/// A player's mode and the server-set spectator flag (the kind `PlayerMode`).
struct ModeOf {
    PlayerMode mode = PlayerMode::Playing;
    bool spectator = false;
};

/// A walk speed scale.
struct SpeedScale {
    float scale = 1.0f;
};

/// Count of a character's separate placements.
struct Placements {
    std::uint32_t count = 0;
};

/// A spawn place for a team (empty: any).
struct SpawnPoint {
    std::string team;
};

/// A water volume with its current (m/s).
struct Water {
    Vec3 current;
};

/// A climbable part (no data).
struct Climbable {
    bool operator==(const Climbable&) const = default;
};

/// A pad that throws a player (m/s).
struct LaunchPad {
    Vec3 velocity{0, 14, 0};
};

/// A part whose speed effect stays on a player after leaving it.
struct Linger {
    /// Seconds the effect stays, 0 to 600.
    float seconds = 1.0f;
    /// Stacks, 1 to 10.
    std::uint32_t stacks = 1;
};

/// Movement states, numbered walk, sprint, crouch, slide, air, glide, climb, swim, wall.
enum class MoveState : std::uint8_t {
    Walk = 0,
    Sprint,
    Crouch,
    Slide,
    Air,
    Glide,
    Climb,
    Swim,
    Wall,
};

/// A player's replicated movement state.
struct Motion {
    MoveState state = MoveState::Walk;
    /// Stamina (s), never negative.
    float stamina = 0.0f;
    /// Enabled moves: bit n for move variant n (sprint, crouch, slide, double_jump, wall_jump,
    /// climb, swim, glide); bits past 7 are not moves.
    std::uint16_t moves = 0;
    /// Velocity (m/s).
    Vec3 velocity;
    /// Jumps used, 0 to 5.
    std::uint8_t jumps = 0;
    Vec3 slip;
    Vec3 platform_velocity;
    Vec3 platform_swing;
    /// Turn rate of the platform stood on (rad/s).
    float platform_turn = 0.0f;
};

/// How a movement effect combines with others of its key: add 0, max 1, replace 2.
enum class StackMode : std::uint8_t { add = 0, max = 1, replace = 2 };

/// One timed movement effect on a player.
struct MoveEffect {
    std::uint32_t id = 0;
    std::string key;
    /// Start and end ticks.
    std::uint32_t start = 0;
    std::uint32_t until = 0;
    StackMode stack = StackMode::add;
    float speed = 1.0f;
    float jump = 1.0f;
    float gravity = 1.0f;
    float friction = 1.0f;
    /// Steady acceleration (m/s², at most 100 long).
    Vec3 force;
    /// Level velocity added to the walk (m/s, y = 0, at most 30 long).
    Vec3 flow;
    float bounce = 0.0f;
    bool freeze = false;
    /// Teleport point.
    std::optional<Vec3> to;
    /// Blink offset (m, at most 50 long); present only when not zero.
    std::optional<Vec3> blink;
};

/// A player's movement effects, at most 16.
struct MoveEffects {
    std::vector<MoveEffect> effects;
};

/// One pending velocity push (m/s) and the tick it happened.
struct Push {
    std::uint32_t tick = 0;
    Vec3 velocity;
};

/// A player's pending pushes.
struct Pushes {
    std::vector<Push> pushes;
};

/// Movement effect as data on a part, volume or player: the player controller's record, whose
/// table gives the kind's fields and their order.
using MoveModifier = blocks::MoveModifierRecord;

/// One lingering speed effect on a player.
struct LingerEntry {
    std::optional<ScriptId> source;
    float speed = 1.0f;
    std::uint32_t stacks = 1;
    std::uint32_t until = 0;
};

/// A player's lingering speed effects, at most 16.
struct Lingering {
    std::vector<LingerEntry> entries;
};

/// The stock model a part shows and its paint-zone colours (at most 4) (the kind `Model`).
struct PartModel {
    std::string name;
    std::vector<Rgb> zones;
};

/// The stock material of a part and its tiling (the kind `Material`).
struct PartMaterial {
    std::string name;
    float tile = 0.0f;
};

/// A vehicle.
struct Vehicle {
    std::string kind;
    /// The player in seat 1.
    std::optional<ScriptId> driver;
    /// Forward speed (m/s), negative in reverse.
    float speed = 0.0f;
    /// Seconds of boost left.
    float boost_left = 0.0f;
    std::optional<ScriptId> owner;
    bool locked = false;
    bool lights = false;
};

/// A vehicle's driving state.
struct VehicleState {
    /// Velocity (m/s).
    Vec3 velocity;
    /// Heading, pitch and roll (rad).
    float heading = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    /// Boost charge, 0 to 1.
    float charge = 0.0f;
    /// Seconds stuck.
    float stuck = 0.0f;
    bool grounded = false;
};

using blocks::VehicleTuning;

/// A place that spawns vehicles of a kind.
struct VehicleSpawner {
    std::string kind;
    bool owner_only = false;
};

/// A seated player's seat: the vehicle's script id and the seat index (1 drives).
struct Seat {
    ScriptId vehicle = 0;
    std::uint8_t index = 1;
};

/// The vehicle kinds a player owns.
struct Garage {
    std::vector<std::string> kinds;
};

}  // namespace morva::world
