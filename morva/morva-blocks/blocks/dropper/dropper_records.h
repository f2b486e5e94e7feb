#pragma once
// The dropper block's records: its components (`Dropper`, `Conveyor`, `Collector`, `Ore`) and
// its `Collected` payload, each a struct with its one field table, from which the
// declaration's fields or parameters, the defaults, the reads and the writes all come. The
// member initialisers are the defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `Dropper`: the coins each of its ores is worth, how often it drops one (s), whether it is
/// on, and the player whose ores they are.
struct DropperRecord {
    std::int64_t value = 1;
    double every = 2;
    bool enabled = true;
    std::optional<ScriptId> owner;
    bool operator==(const DropperRecord&) const = default;
    static const FieldTable<DropperRecord>& table();
};

/// A `Conveyor`: how fast it pushes ore along its forward direction (m/s).
struct ConveyorRecord {
    double speed = 2;
    bool operator==(const ConveyorRecord&) const = default;
    static const FieldTable<ConveyorRecord>& table();
};

/// A `Collector`: what an ore's value is multiplied by when it is sold here.
struct CollectorRecord {
    double multiplier = 1;
    bool operator==(const CollectorRecord&) const = default;
    static const FieldTable<CollectorRecord>& table();
};

/// An `Ore`: its value, its owner and the world tick it was dropped.
struct OreRecord {
    std::int64_t value = 1;
    std::optional<ScriptId> owner;
    std::int64_t born = 0;
    bool operator==(const OreRecord&) const = default;
    static const FieldTable<OreRecord>& table();
};

/// `Collected`: the coins an ore brought its owner.
struct OreCollected {
    std::optional<ScriptId> owner;
    std::int64_t amount = 0;
    bool operator==(const OreCollected&) const = default;
    static const FieldTable<OreCollected>& table();
};

}  // namespace morva::blocks
