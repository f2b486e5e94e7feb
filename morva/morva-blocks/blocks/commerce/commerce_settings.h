#pragma once
// The commerce block's `[blocks.commerce]` settings: the struct and its one table, from which
// the declaration's fields and the reader come; the member initialisers are the defaults.
// Position p of each list describes the p-th product.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CommerceSettings {
    std::vector<std::string> products;
    std::vector<std::string> names;
    std::vector<std::int64_t> prices;
    std::vector<std::string> kinds;
    std::vector<std::string> grants;
    std::vector<std::int64_t> amounts;
    std::vector<std::string> grants_currency;
    bool operator==(const CommerceSettings&) const = default;
    static const FieldTable<CommerceSettings>& table();
};

/// The settings' table, in declaration order (`CommerceSettings::table()`).
inline const FieldTable<CommerceSettings>& commerce_settings_table() {
    return CommerceSettings::table();
}

}  // namespace morva::blocks
