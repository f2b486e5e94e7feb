#pragma once
// The npcs block's records: its components (`Npc`, `Patrol`, `Home`, `Spawner`, `Wave`,
// `Ladder`, `Lift`) and its events' payloads, each a struct with its one field table, from which
// the declaration's fields or parameters, the defaults, the reads and the writes all come. The
// member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// NPC behaviours and states by index; states 0 to 6 carry out the behaviour of that index.
enum NpcState : std::uint16_t {
    npc_idle = 0,
    npc_wander = 1,
    npc_patrol = 2,
    npc_chase = 3,
    npc_flee = 4,
    npc_follow = 5,
    npc_guard = 6,
    npc_return = 7,
    npc_move = 8,
    npc_dead = 9,
};
inline constexpr std::uint16_t npc_behaviour_count = 7;
inline constexpr std::uint16_t npc_state_count = 10;

/// Wave states by index.
enum WaveState : std::uint16_t { wave_waiting = 0, wave_running = 1, wave_cleared = 2 };

/// An NPC's `Npc`.
struct NpcRecord {
    std::string kind = "zombie";
    /// An `NpcState` below `npc_behaviour_count`.
    std::uint16_t behaviour = npc_chase;
    /// An `NpcState`.
    std::uint16_t state = npc_chase;
    std::optional<ScriptId> target;
    std::optional<ScriptId> leader;
    std::string team;
    /// The goal of a move order (feet point).
    schema::Vec3 goal{0, 0, 0};
    std::optional<ScriptId> spawner;
    /// The wave it belongs to; 0 for none.
    std::int64_t wave = 0;
    bool operator==(const NpcRecord&) const = default;
    static const FieldTable<NpcRecord>& table();
};

/// A patrolling NPC's `Patrol`: the points it walks in turn.
struct PatrolRecord {
    std::vector<schema::Vec3> points;
    bool operator==(const PatrolRecord&) const = default;
    static const FieldTable<PatrolRecord>& table();
};

/// An NPC's `Home`: where it stands guard and returns to (body position).
struct HomeRecord {
    schema::Vec3 position{0, 0, 0};
    bool operator==(const HomeRecord&) const = default;
    static const FieldTable<HomeRecord>& table();
};

/// A part's `Spawner`: its kind (empty: the first kind), period (s), population, radius (m),
/// switch and the world second of its next spawn.
struct SpawnerRecord {
    std::string kind;
    double every = 5;
    std::int64_t max_alive = 5;
    double radius = 3;
    bool enabled = true;
    double next_at = 0;
    bool operator==(const SpawnerRecord&) const = default;
    static const FieldTable<SpawnerRecord>& table();
};

/// The wave entity's `Wave`.
struct WaveRecord {
    std::int64_t number = 0;
    std::int64_t alive = 0;
    /// A `WaveState`.
    std::uint16_t state = wave_waiting;
    /// The world second it started or cleared.
    double since = 0;
    bool operator==(const WaveRecord&) const = default;
    static const FieldTable<WaveRecord>& table();
};

/// A ladder's `Ladder`: a mark without fields.
struct LadderRecord {
    bool operator==(const LadderRecord&) const = default;
    static const FieldTable<LadderRecord>& table();
};

/// A lift car's `Lift`: its stop heights above home (m) and its speed (m/s).
struct LiftRecord {
    std::vector<double> stops;
    double speed = 2;
    bool operator==(const LiftRecord&) const = default;
    static const FieldTable<LiftRecord>& table();
};

/// `Spawned`, `Arrived` and `Stuck`: one NPC.
struct NpcEntity {
    std::optional<ScriptId> npc;
    bool operator==(const NpcEntity&) const = default;
    static const FieldTable<NpcEntity>& table();
};

/// `Aggro`: the target an NPC turned on.
struct NpcAggro {
    std::optional<ScriptId> npc;
    std::optional<ScriptId> target;
    bool operator==(const NpcAggro&) const = default;
    static const FieldTable<NpcAggro>& table();
};

/// `Attacked`: the newest hit an NPC landed.
struct NpcAttacked {
    std::optional<ScriptId> npc;
    std::optional<ScriptId> target;
    double damage = 0;
    bool operator==(const NpcAttacked&) const = default;
    static const FieldTable<NpcAttacked>& table();
};

/// `Died`: the NPC and who is credited.
struct NpcDied {
    std::optional<ScriptId> npc;
    std::optional<ScriptId> killer;
    bool operator==(const NpcDied&) const = default;
    static const FieldTable<NpcDied>& table();
};

/// `WaveStarted` and `WaveCleared`: the wave's number.
struct NpcWave {
    std::int64_t n = 1;
    bool operator==(const NpcWave&) const = default;
    static const FieldTable<NpcWave>& table();
};

/// `Talk`: a player who talked to an NPC.
struct NpcTalk {
    std::optional<ScriptId> player;
    std::optional<ScriptId> npc;
    bool operator==(const NpcTalk&) const = default;
    static const FieldTable<NpcTalk>& table();
};

}  // namespace morva::blocks
