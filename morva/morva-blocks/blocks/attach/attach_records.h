#pragma once
// The attach block's `Attached` component as a record: its one field table gives the
// declaration's fields, the defaults (the member initialisers), the reads and the writes.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// An entity's `Attached`: the entity it follows, the named mark of that entity's stock model it
/// sits at, and its offset and rotation in that entity's frame.
struct AttachedRecord {
    std::optional<ScriptId> to;
    std::string mark;
    schema::Vec3 offset;
    schema::Quat rotation;
    bool operator==(const AttachedRecord&) const = default;
    static const FieldTable<AttachedRecord>& table();
};

}  // namespace morva::blocks
