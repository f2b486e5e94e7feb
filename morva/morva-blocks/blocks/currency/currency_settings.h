#pragma once
// The currency block's `[blocks.currency]` settings: the struct and its one table, from which
// the declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CurrencySettings {
    /// The coins a new wallet holds.
    std::int64_t start = 0;
    /// The most coins a wallet holds.
    std::int64_t max = 0;
    bool ui = false;
    bool coins = false;
    bool operator==(const CurrencySettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<CurrencySettings>& currency_settings_table();

}  // namespace morva::blocks
