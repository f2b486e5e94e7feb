#pragma once
// The maps block's records: its components (`MapEvent` on a map event's copy, `GridWalk` on a
// walking player) and its `Traveled` payload, each a struct with its one field table, from
// which the declaration's fields or parameters, the defaults, the reads and the writes all come.
// The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A map event's copy: the map and the event it stands for, whether it blocks walking and the
/// prompt a press on it shows (empty for none).
struct MapEventRecord {
    std::string map;
    std::string event;
    bool solid = false;
    std::string prompt;
    bool operator==(const MapEventRecord&) const = default;
    static const FieldTable<MapEventRecord>& table();
};

/// A grid-walking player's queued steps, as their path text.
struct GridWalkRecord {
    std::string path;
    bool operator==(const GridWalkRecord&) const = default;
    static const FieldTable<GridWalkRecord>& table();
};

/// `Traveled`: the map and tile a player arrived at.
struct MapTraveled {
    std::optional<ScriptId> player;
    std::string map;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const MapTraveled&) const = default;
    static const FieldTable<MapTraveled>& table();
};

}  // namespace morva::blocks
