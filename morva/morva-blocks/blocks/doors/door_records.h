#pragma once
// The doors block's records: its `Door` component and its events' payload, each a struct with
// its one field table, from which the declaration's fields or parameters, the defaults, the
// reads and the writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A door's `Door`: who bought it, whether it keeps others out, its price and whether it is open.
struct DoorRecord {
    std::optional<ScriptId> owner;
    bool locked = false;
    std::int64_t price = 0;
    bool open = false;
    bool operator==(const DoorRecord&) const = default;
    static const FieldTable<DoorRecord>& table();
};

/// `Opened`, `Closed`, `Refused`, `Bought` and `Requested`: a door and the player at it (none
/// for a door a call moved).
struct DoorEvent {
    std::optional<ScriptId> player;
    std::optional<ScriptId> door;
    bool operator==(const DoorEvent&) const = default;
    static const FieldTable<DoorEvent>& table();
};

}  // namespace morva::blocks
