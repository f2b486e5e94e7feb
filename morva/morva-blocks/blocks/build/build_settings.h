#pragma once
// The build block's `[blocks.build]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct BuildSettings {
    /// Pieces go on the players' plots (and are saved with them).
    bool plots = false;
    std::int64_t max_per_player = 0;
    std::int64_t max_world = 0;
    /// Metres.
    double range = 0;
    /// Share of the price a player's removal of their own piece gives back.
    double remove_refund = 0;
    /// A build request places at once; off: it fires `Requested`.
    bool auto_place = false;
    bool auto_claim = false;
    bool menu = false;
    bool clear_on_leave = false;
    bool operator==(const BuildSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<BuildSettings>& build_settings_table();

}  // namespace morva::blocks
