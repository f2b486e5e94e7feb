#pragma once
// The disguise block's `[blocks.disguise]` settings: the struct and its one table, from which
// the declaration's fields and the reader come; the member initialisers are the defaults.

#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DisguiseSettings {
    /// Reach along the aim (m).
    float range = 3;
    /// The team that may disguise; empty: any team.
    std::string team = "hiders";
    bool auto_disguise = true;
    bool operator==(const DisguiseSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<DisguiseSettings>& disguise_settings_table();

}  // namespace morva::blocks
