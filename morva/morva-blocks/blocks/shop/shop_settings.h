#pragma once
// The shop block's `[blocks.shop]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ShopSettings {
    /// How far a player reaches a stall they press at.
    double range = 0;
    /// A press buys at once (`auto`); without it a press opens the stall.
    bool buy_on_press = false;
    bool operator==(const ShopSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<ShopSettings>& shop_settings_table();

}  // namespace morva::blocks
