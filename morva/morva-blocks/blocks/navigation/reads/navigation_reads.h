#pragma once
// The picture the minimap and the full map draw, computed from a world: every visible part that
// does not move on its own seen from above as a filled shape in its colour, the centre of them
// all and the metres the two maps span.

#include <array>
#include <optional>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One part seen from above.
struct MapFootprint {
    /// Four points (x, z), in order around the shape.
    std::array<std::array<float, 2>, 4> corners{};
    /// The height of the part's highest corner.
    float top = 0;
    std::array<float, 3> color{};
    bool operator==(const MapFootprint&) const = default;
};

struct NavigationLayout {
    /// In ascending id of their parts.
    std::vector<MapFootprint> footprints;
    /// (x, z), the middle of the footprints' bounds.
    std::array<float, 2> centre{};
    float minimap_metres = 0;
    float full_map_metres = 0;
    bool operator==(const NavigationLayout&) const = default;
};

/// The footprint of an entity holding `Part` and `Transform`; none for a hidden or dynamic part,
/// one seen edge-on (covering less than 0.04 m²) and anything else.
std::optional<MapFootprint> part_footprint(const world::World& world, ScriptId entity);

/// The footprints of all parts, their centre and the spans: the minimap the navigation block's
/// `map_size` when above 0, else half the scene's extent, within 40 to 400 m; the full map 1.1
/// times the extent within 20 to 4000 m. Without the `Part` or `Transform` kinds: nothing,
/// centre (0, 0), spans 0.
NavigationLayout navigation_map_layout(const world::World& world);

}  // namespace morva::blocks
