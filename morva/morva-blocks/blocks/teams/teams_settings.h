#pragma once
// The teams block's `[blocks.teams]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct TeamsSettings {
    std::vector<std::string> teams = {"red", "blue"};
    /// The walk factor of each team, by position; a team past the list walks at 1.
    std::vector<double> speeds;
    /// The `assign` variant: 0 "none", 1 "balance".
    std::uint16_t assign = 0;
    bool operator==(const TeamsSettings&) const = default;
    static const FieldTable<TeamsSettings>& table();
};

/// The `assign` variant that deals joining players onto the smallest team.
inline constexpr std::uint16_t assign_balance = 1;

/// The settings' table, in declaration order (`TeamsSettings::table()`).
inline const FieldTable<TeamsSettings>& teams_settings_table() { return TeamsSettings::table(); }

}  // namespace morva::blocks
