#pragma once
// The build block's `[blocks.build]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct BuildSettings {
    /// Pieces go on the players' plots (and are saved with them).
    bool plots = true;
    std::int64_t max_per_player = 200;
    std::int64_t max_world = 2000;
    /// Metres.
    double range = 12;
    /// Share of the price a player's removal of their own piece gives back.
    double remove_refund = 0.5;
    /// A build request places at once; off: it fires `Requested`.
    bool auto_place = true;
    bool auto_claim = true;
    bool menu = true;
    bool clear_on_leave = false;
    bool operator==(const BuildSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<BuildSettings>& build_settings_table();

}  // namespace morva::blocks
