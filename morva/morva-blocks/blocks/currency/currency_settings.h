#pragma once
// The currency block's `[blocks.currency]` settings: the struct and its one table, from which
// the declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CurrencySettings {
    /// The coins a new wallet holds.
    std::int64_t start = 0;
    /// The most coins a wallet holds.
    std::int64_t max = 1000000;
    bool ui = true;
    bool coins = true;
    bool operator==(const CurrencySettings&) const = default;
    static const FieldTable<CurrencySettings>& table();
};

/// The settings' table, in declaration order (`CurrencySettings::table()`).
inline const FieldTable<CurrencySettings>& currency_settings_table() {
    return CurrencySettings::table();
}

}  // namespace morva::blocks
