#pragma once
// The navigation block's `[blocks.navigation]` settings: the struct and its one table, from
// which the declaration's fields, the defaults and the reader all come; the member initialisers
// are the defaults.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The automatic marks, by their `auto` enum index.
enum class AutoMark : std::uint8_t { quest, shops, checkpoints, teammates, npcs };

struct NavigationSettings {
    bool minimap = true;
    bool compass = false;
    /// Metres across the minimap; 0 means from the scene.
    float map_size = 0;
    bool rotate = true;
    bool show_teammates = true;
    bool show_enemies = false;
    bool trail = false;
    /// The most `Marker` entities `mark` lets the world hold and a view considers (1 to 256).
    std::int64_t max_markers = 64;
    /// The automatic marks on, by their `AutoMark` index.
    std::vector<std::uint16_t> auto_marks{0, 1, 2, 3, 4};

    bool auto_on(AutoMark mark) const;
    bool operator==(const NavigationSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<NavigationSettings>& navigation_settings_table();

/// The settings of a resolved settings list through the table, `auto` without the indices no
/// automatic mark has.
NavigationSettings read_navigation_settings(std::span<const schema::Value> values);

}  // namespace morva::blocks
