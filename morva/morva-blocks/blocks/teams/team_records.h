#pragma once
// The teams block's records: a player's `Team` and the payload of `Changed`, each a struct with
// its one field table; the member initialisers are the defaults.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Team`: the team's name, empty for none.
struct TeamRecord {
    std::string name;
    bool operator==(const TeamRecord&) const = default;
    static const FieldTable<TeamRecord>& table();
};

/// `Changed`: a player's team before and after (either may be empty).
struct TeamChanged {
    std::optional<ScriptId> player;
    std::string from;
    std::string to;
    bool operator==(const TeamChanged&) const = default;
    static const FieldTable<TeamChanged>& table();
};

}  // namespace morva::blocks
