#pragma once
// A thin slab just outside a vehicle's box, along its longer side: only the box grown by a
// touch margin reaches it, far from the riders' seats (header only).

#include <algorithm>
#include <optional>
#include <utility>

#include "morva/morva-blocks/blocks/vehicles/live/queries.h"

namespace morva::blocks::testing {

/// The slab's centre and full size (m); none when the vehicle has no box.
inline std::optional<std::pair<schema::Vec3, schema::Vec3>> slab_beside(const world::World& world,
                                                                        ScriptId vehicle) {
    const auto box = world::vehicle::vehicle_bounds(world, vehicle, 0);
    if (!box) return std::nullopt;
    const float reach = std::max(box->half_extents.x, box->half_extents.z);
    const schema::Vec3 c = box->centre;
    if (box->half_extents.x >= box->half_extents.z) {
        return std::pair{schema::Vec3{c.x + reach + 0.24f, c.y, c.z}, schema::Vec3{0.5f, 2, 6}};
    }
    return std::pair{schema::Vec3{c.x, c.y, c.z + reach + 0.24f}, schema::Vec3{6, 2, 0.5f}};
}

}  // namespace morva::blocks::testing
