#pragma once
// The physics-play block's records: its components (`Grabbable`, `Carrying`, `Carried`,
// `Breakable`, `Explosive`, `Ragdoll`, `Debris`) and its events' payloads, each a struct with its
// one field table, from which the declaration's fields or parameters, the defaults, the reads
// and the writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `Grabbable`: its mass (kg).
struct GrabbableRecord {
    double mass = 10;
    bool operator==(const GrabbableRecord&) const = default;
    static const FieldTable<GrabbableRecord>& table();
};

/// A player's `Carrying`: what the player holds.
struct CarryingRecord {
    std::optional<ScriptId> target;
    bool operator==(const CarryingRecord&) const = default;
    static const FieldTable<CarryingRecord>& table();
};

/// A carried thing's `Carried`: who holds it and the escape presses made so far.
struct CarriedRecord {
    std::optional<ScriptId> by;
    std::int64_t presses = 0;
    bool operator==(const CarriedRecord&) const = default;
    static const FieldTable<CarriedRecord>& table();
};

/// A `Breakable`: its health, the debris pieces and the loot table of its break, and the
/// health it started with (0 until the first tick sets it).
struct BreakableRecord {
    double health = 50;
    std::int64_t debris = 6;
    std::string loot;
    double max = 0;
    bool operator==(const BreakableRecord&) const = default;
    static const FieldTable<BreakableRecord>& table();
};

/// An `Explosive`: its blast, its fuse (s), the world time it goes off (0: not lit) and who lit
/// it.
struct ExplosiveRecord {
    double radius = 5;
    double damage = 60;
    double force = 18;
    double fuse = 0;
    double ends_at = 0;
    std::optional<ScriptId> by;
    bool operator==(const ExplosiveRecord&) const = default;
    static const FieldTable<ExplosiveRecord>& table();
};

/// `Ragdoll` and `Debris`: the world time it ends (0: `Ragdoll` until told).
struct UntilRecord {
    double until = 0;
    bool operator==(const UntilRecord&) const = default;
    static const FieldTable<UntilRecord>& table();
};

/// `Grabbed` and `Dropped`: a thing a player took or let go of.
struct PlayHold {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    bool operator==(const PlayHold&) const = default;
    static const FieldTable<PlayHold>& table();
};

/// `Thrown`: a thing a player threw, and its velocity (m/s).
struct PlayThrow {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    schema::Vec3 velocity;
    bool operator==(const PlayThrow&) const = default;
    static const FieldTable<PlayThrow>& table();
};

/// `Escaped`: a carried player who broke free, and from whom.
struct PlayEscape {
    std::optional<ScriptId> player;
    std::optional<ScriptId> by;
    bool operator==(const PlayEscape&) const = default;
    static const FieldTable<PlayEscape>& table();
};

/// `Broken`: a part that broke, who broke it and where.
struct PlayBroken {
    std::optional<ScriptId> part;
    std::optional<ScriptId> by;
    schema::Vec3 position;
    bool operator==(const PlayBroken&) const = default;
    static const FieldTable<PlayBroken>& table();
};

/// `Exploded`: where a blast went off, and whose it was.
struct PlayExploded {
    schema::Vec3 position;
    std::optional<ScriptId> source;
    bool operator==(const PlayExploded&) const = default;
    static const FieldTable<PlayExploded>& table();
};

/// `Knocked`: a player a blast knocked over, whose blast, and how fast (m/s).
struct PlayKnocked {
    std::optional<ScriptId> player;
    std::optional<ScriptId> by;
    double speed = 0;
    bool operator==(const PlayKnocked&) const = default;
    static const FieldTable<PlayKnocked>& table();
};

}  // namespace morva::blocks
