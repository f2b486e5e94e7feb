/*
 * Turns a part's shape number and full size into a box, ball or cylinder, halving sizes into half
 * extents and radii.
 */
#include "morva/morva-world/queries/part_shape.h"

#include <algorithm>

namespace morva::world {

physics::ShapeDesc primitive_part_shape(std::uint16_t shape, Vec3 s) {
    // Shape numbers: box, sphere, cylinder, crate, barrel, chair, wedge, cone, torus.
    switch (shape) {
        case 1:
            // The longest side sets the radius: size {1, 4, 2} gives 2.
            return physics::BallShape{std::max({s.x, s.y, s.z}) / 2};
        case 2:
        case 7:
        case 8:
            return physics::CylinderShape{s.y / 2, std::max(s.x, s.z) / 2};
        case 4:
            // As a half extent, 0.35 makes the box 70% of the part's width and depth.
            return physics::BoxShape{{0.35f * s.x, s.y / 2, 0.35f * s.z}};
        case 5:
            return physics::BoxShape{{0.3f * s.x, s.y / 2, 0.3f * s.z}};
        default:
            return physics::BoxShape{{s.x / 2, s.y / 2, s.z / 2}};
    }
}

physics::ShapeDesc disguise_body_shape(std::uint16_t shape) {
    return primitive_part_shape(shape, Vec3{1, 1, 1});
}

}  // namespace morva::world
