#pragma once
// The save block's records: its `Saved` component (a mark without fields: its holders go into
// the world save) and its `Loaded` event's payload, each a struct with its one field table, from
// which the declaration's fields or parameters and the reads come.

#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// An entity's `Saved`.
struct SavedRecord {
    bool operator==(const SavedRecord&) const = default;
    static const FieldTable<SavedRecord>& table();
};

/// `Loaded`: the player whose save has come back (or who starts as new).
struct SaveLoaded {
    std::optional<ScriptId> player;
    bool operator==(const SaveLoaded&) const = default;
    static const FieldTable<SaveLoaded>& table();
};

}  // namespace morva::blocks
