#pragma once
// The disguise block's `[blocks.disguise]` settings: the struct and its one table, from which
// the declaration's fields, the defaults and the reader all come.

#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DisguiseSettings {
    /// Reach along the aim (m).
    float range = 0;
    /// The team that may disguise; empty: any team.
    std::string team;
    bool auto_disguise = false;
    bool operator==(const DisguiseSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<DisguiseSettings>& disguise_settings_table();

}  // namespace morva::blocks
