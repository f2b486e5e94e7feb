#pragma once
// The player controller's records: the player's replicated components, the movement components
// of parts and volumes and its events' payloads, each a struct with its one field table, from
// which the declaration's fields or parameters, the defaults, the reads and the writes all
// come. The member initialisers are the defaults. Lists that hold one item per entry side by
// side (`Pushes`, `Lingering`) are read item for item.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The type of one move name: sprint, crouch, slide, double_jump, wall_jump, climb, swim, glide
/// (a move set's bit is its variant's index); built anew at each call.
FieldType controller_move_names();

/// A player's `Player`: its shown name, whether it is frozen, its size and the seconds a size
/// change takes.
struct PlayerRecord {
    std::string name = "player";
    bool frozen = false;
    double size = 1;
    double size_seconds = 0.5;
    bool operator==(const PlayerRecord&) const = default;
    static const FieldTable<PlayerRecord>& table();
};

/// A player's `SpeedScale`: the factor on every speed.
struct SpeedScaleRecord {
    double scale = 1;
    bool operator==(const SpeedScaleRecord&) const = default;
    static const FieldTable<SpeedScaleRecord>& table();
};

/// A player's `Motion`: the variant of its move state (walk, sprint, crouch, slide, air, glide,
/// climb, swim, wall), its stamina (s), its enabled moves (variants of the move names), its
/// velocity, the air jumps used, its slip and the platform it rides (velocity, swing, turn).
struct MotionRecord {
    std::uint16_t state = 0;
    double stamina = 0;
    std::vector<std::uint16_t> moves;
    schema::Vec3 velocity{};
    std::int64_t jumps = 0;
    schema::Vec3 slip{};
    schema::Vec3 platform_velocity{};
    schema::Vec3 platform_swing{};
    double platform_turn = 0;
    bool operator==(const MotionRecord&) const = default;
    static const FieldTable<MotionRecord>& table();
};

/// A volume's `Water`: the current that carries a swimmer.
struct WaterRecord {
    schema::Vec3 current{};
    bool operator==(const WaterRecord&) const = default;
    static const FieldTable<WaterRecord>& table();
};

/// A part's `LaunchPad`: the velocity it throws a player with.
struct LaunchPadRecord {
    schema::Vec3 velocity{0, 14, 0};
    bool operator==(const LaunchPadRecord&) const = default;
    static const FieldTable<LaunchPadRecord>& table();
};

/// A part's or volume's `MoveModifier`: whether it acts, whom it acts on (none for everyone),
/// its launch, force and flow, its speed, jump, gravity, friction and bounce factors, where it
/// moves a player to, whether it lets one swim or climb, and its on-off cycle (every s, duty,
/// phase s). The world holds it as the engine kind's typed component (`world::MoveModifier`).
struct MoveModifierRecord {
    bool on = true;
    std::optional<ScriptId> target;
    schema::Vec3 launch{};
    schema::Vec3 force{};
    schema::Vec3 flow{};
    float speed = 1.0f;
    float jump = 1.0f;
    float gravity = 1.0f;
    float friction = 1.0f;
    float bounce = 0.0f;
    std::optional<ScriptId> to;
    bool swim = false;
    bool climb = false;
    /// Cycle (s, 0 for none), on share of the cycle, seconds into the cycle at time 0.
    float every = 0.0f;
    float duty = 0.5f;
    float phase = 0.0f;
    bool operator==(const MoveModifierRecord&) const = default;
    static const FieldTable<MoveModifierRecord>& table();
};

/// A player's `Pushes`: the pushes due, tick by tick.
struct PushesRecord {
    std::vector<std::int64_t> ticks;
    std::vector<schema::Vec3> pushes;
    bool operator==(const PushesRecord&) const = default;
    static const FieldTable<PushesRecord>& table();
};

/// A part's `Linger`: how long its slow stays after a player leaves it, and how often it
/// stacks.
struct LingerRecord {
    double seconds = 1;
    std::int64_t stacks = 1;
    bool operator==(const LingerRecord&) const = default;
    static const FieldTable<LingerRecord>& table();
};

/// A player's `Lingering`: the slows that stay on it, one item per source side by side.
struct LingeringRecord {
    std::vector<std::optional<ScriptId>> sources;
    std::vector<double> speeds;
    std::vector<std::int64_t> stacks;
    std::vector<std::int64_t> untils;
    bool operator==(const LingeringRecord&) const = default;
    static const FieldTable<LingeringRecord>& table();
};

/// A player's `PlayerMode`: the variant of its mode (playing, waiting, spectating) and whether
/// it spectates.
struct PlayerModeRecord {
    std::uint16_t mode = 0;
    bool spectator = false;
    bool operator==(const PlayerModeRecord&) const = default;
    static const FieldTable<PlayerModeRecord>& table();
};

/// A player's `Placements`: how often it was placed.
struct PlacementsRecord {
    std::int64_t count = 0;
    bool operator==(const PlacementsRecord&) const = default;
    static const FieldTable<PlacementsRecord>& table();
};

/// `MoveChanged` and `ModeChanged`: a player's state or mode from one name to another.
struct PlayerChange {
    std::optional<ScriptId> player;
    std::string from;
    std::string to;
    bool operator==(const PlayerChange&) const = default;
    static const FieldTable<PlayerChange>& table();
};

/// `Launched`: the pad that threw a player.
struct PlayerLaunched {
    std::optional<ScriptId> player;
    std::optional<ScriptId> pad;
    bool operator==(const PlayerLaunched&) const = default;
    static const FieldTable<PlayerLaunched>& table();
};

/// `Bounced` and `Teleported`: the part that threw or moved a player.
struct PlayerMovedBy {
    std::optional<ScriptId> player;
    std::optional<ScriptId> part;
    bool operator==(const PlayerMovedBy&) const = default;
    static const FieldTable<PlayerMovedBy>& table();
};

/// `SpectateStep`: a spectator's step to the previous (-1) or next (1) player.
struct SpectateStepped {
    std::optional<ScriptId> player;
    std::int64_t step = 0;
    bool operator==(const SpectateStepped&) const = default;
    static const FieldTable<SpectateStepped>& table();
};

}  // namespace morva::blocks
