#pragma once
// The tagger block's `[blocks.tagger]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct TaggerSettings {
    double range = 50;
    double cooldown = 0.5;
    std::string from_team = "seekers";
    std::string to_team = "hiders";
    bool operator==(const TaggerSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<TaggerSettings>& tagger_settings_table();

}  // namespace morva::blocks
