#pragma once
// The tagger block's records: its `Tag` event's payload, a struct with its one field table, from
// which the declaration's parameters and the writes come.

#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Tag`: the player who tagged and the player tagged.
struct TagRecord {
    std::optional<ScriptId> tagger;
    std::optional<ScriptId> target;
    bool operator==(const TagRecord&) const = default;
    static const FieldTable<TagRecord>& table();
};

}  // namespace morva::blocks
