#pragma once
// The zone block's records: its `Zone` component and its events' payload, each a struct with its
// one field table, from which the declaration's fields or parameters, the defaults, the reads
// and the writes all come. The member initialisers are the defaults.

#include <optional>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A zone's `Zone`: the players inside it as scripts see them, ascending.
struct ZoneRecord {
    std::vector<schema::EntityRef> players;
    bool operator==(const ZoneRecord&) const = default;
    static const FieldTable<ZoneRecord>& table();
};

/// `Enter` and `Leave`: a player and the zone.
struct ZonePlayer {
    std::optional<ScriptId> zone;
    std::optional<ScriptId> player;
    bool operator==(const ZonePlayer&) const = default;
    static const FieldTable<ZonePlayer>& table();
};

}  // namespace morva::blocks
