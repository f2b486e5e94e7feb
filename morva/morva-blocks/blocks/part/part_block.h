#pragma once
// The part block: the shape, size, colour and body of a scene part.

#include <cstdint>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The part descriptor, built anew at each call.
BlockDescriptor declare_part_block();

/// The default colour of a part: "#808080" read as a colour (about 0.2158606 per linear
/// channel).
schema::Rgb default_part_color();

/// The type of a part's `shape` (the part block's first field), built anew at each call.
FieldType part_shape_type();

/// A scene part's `Part`: the variants of its `shape` (box, sphere, cylinder, builtin:crate,
/// builtin:barrel, builtin:chair, wedge, cone, torus) and `body` (static, kinematic, dynamic),
/// its size and colour, and whether it shows, collides and carries what stands on it. The
/// member initialisers are the defaults.
struct PartRecord {
    std::uint16_t shape = 0;
    schema::Vec3 size{1, 1, 1};
    schema::Rgb color = default_part_color();
    std::uint16_t body = 0;
    bool visible = true;
    bool collide = true;
    bool platform_momentum = true;
    bool operator==(const PartRecord&) const = default;
    static const FieldTable<PartRecord>& table();
};

}  // namespace morva::blocks
