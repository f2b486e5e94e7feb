#pragma once
// The rounds block's `[blocks.rounds]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

enum class EndWhen : std::uint8_t { time = 0, last_player = 1, last_team = 2 };

struct RoundsSettings {
    std::int64_t min_players = 2;
    std::vector<std::string> phases = {"playing"};
    /// Each phase's length (s); a phase past the list takes the last.
    std::vector<double> durations = {180};
    double ended_seconds = 10;
    bool auto_start = true;
    /// The `end_when` variant's index; see `end_rule`.
    std::uint16_t end_when = 0;
    bool out_on_death = false;
    bool operator==(const RoundsSettings&) const = default;

    /// The rule that ends a round early (a variant past the list: on time only).
    EndWhen end_rule() const {
        return end_when == 1   ? EndWhen::last_player
               : end_when == 2 ? EndWhen::last_team
                               : EndWhen::time;
    }
};

/// The settings' table, in declaration order.
const FieldTable<RoundsSettings>& rounds_settings_table();

}  // namespace morva::blocks
