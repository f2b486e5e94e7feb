#pragma once
// The shop block's `[blocks.shop]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ShopSettings {
    /// How far a player reaches a stall they press at.
    double range = 4.0;
    /// A press buys at once (`auto`); without it a press opens the stall.
    bool buy_on_press = true;
    bool operator==(const ShopSettings&) const = default;
    static const FieldTable<ShopSettings>& table();
};

/// The settings' table, in declaration order (`ShopSettings::table()`).
inline const FieldTable<ShopSettings>& shop_settings_table() { return ShopSettings::table(); }

}  // namespace morva::blocks
