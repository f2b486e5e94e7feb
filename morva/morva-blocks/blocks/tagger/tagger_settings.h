#pragma once
// The tagger block's `[blocks.tagger]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct TaggerSettings {
    double range = 0;
    double cooldown = 0;
    std::string from_team;
    std::string to_team;
    bool operator==(const TaggerSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<TaggerSettings>& tagger_settings_table();

}  // namespace morva::blocks
