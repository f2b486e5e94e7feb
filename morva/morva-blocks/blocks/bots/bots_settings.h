#pragma once
// The bots block's `[blocks.bots]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct BotsSettings {
    /// Players a room is filled up to with bots; 0 fills none.
    std::int64_t fill_to = 0;
    bool operator==(const BotsSettings&) const = default;
    static const FieldTable<BotsSettings>& table();
};

}  // namespace morva::blocks
