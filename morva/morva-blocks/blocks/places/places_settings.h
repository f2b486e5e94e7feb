#pragma once
// The places block's `[blocks.places]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PlacesSettings {
    /// The scene folder every base copies.
    std::string private_folder;
    /// Where players start: 0 at home, 1 in the lobby.
    std::uint16_t start = 0;
    std::int64_t max_pieces = 100;
    std::int64_t max_npcs = 16;
    std::int64_t max_visitors = 4;
    /// Base offsets are rounded up to multiples of it when above 0 (m).
    float grid = 0;
    /// Players start in the lobby rather than at home.
    bool start_lobby() const { return start == 1; }
    bool operator==(const PlacesSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PlacesSettings>& places_settings_table();

}  // namespace morva::blocks
