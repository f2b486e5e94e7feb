#pragma once
// The sources of one player's navigation view: marker, shop and crafting-station marks. Each
// read takes the components' values as the world holds them.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

/// One mark of a player's view.
struct NavMark {
    std::string icon;
    std::string label;
    ScriptId entity = 0;
    std::array<float, 3> color{0.3f, 0.7f, 1.0f};
    bool objective = false;
    bool operator==(const NavMark&) const = default;
};

/// A mark whose texts are read where the marker's values are held: valid while they are.
struct NavMarkView {
    std::string_view icon;
    std::string_view label;
    ScriptId entity = 0;
    std::array<float, 3> color{0.3f, 0.7f, 1.0f};
    bool objective = false;
};

/// The `Marker`s a player may see: of the markers in ascending id order, the first
/// `max_markers` are looked at; one shows when its `visible_to` is empty, "all" or the player's
/// team, and, when hidden, when its id is among `revealed`.
std::vector<NavMark> marker_marks(std::span<const HeldView> markers, std::size_t max_markers,
                                  std::string_view team, std::span<const ScriptId> revealed);
/// The same marks with their texts read in place (no text is copied).
std::vector<NavMarkView> marker_mark_views(std::span<const HeldView> markers,
                                           std::size_t max_markers, std::string_view team,
                                           std::span<const ScriptId> revealed);

/// One mark per shop, labelled "Shop: " and the shop component's first field.
std::vector<NavMark> shop_marks(std::span<const HeldView> shops, std::string_view icon,
                                std::array<float, 3> color);

/// One mark per crafting station, labelled by its `title` (second field) or "Crafting".
std::vector<NavMark> station_marks(std::span<const HeldView> stations, std::string_view icon,
                                   std::array<float, 3> color);

}  // namespace morva::blocks
