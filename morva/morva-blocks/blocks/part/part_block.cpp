// The part block: the shape, size, colour and body of a scene part.

#include "morva/morva-blocks/blocks/part/part_block.h"

#include "morva/morva-blocks/declare.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

using namespace declare;

schema::Rgb default_part_color() {
    if (auto grey = schema::color_from_hex("#808080")) return *grey;
    return schema::Rgb{0.5f, 0.5f, 0.5f};
}

const FieldTable<PartRecord>& PartRecord::table() {
    using R = PartRecord;
    static const auto table = field_table<R>(
        field("shape", &R::shape,
              one_of({"box", "sphere", "cylinder", "builtin:crate", "builtin:barrel",
                      "builtin:chair", "wedge", "cone", "torus"})),
        field("size", &R::size, vector3()), field("color", &R::color, declare::color()),
        field("body", &R::body, one_of({"static", "kinematic", "dynamic"})),
        field("visible", &R::visible, boolean()), field("collide", &R::collide, boolean()),
        field("platform_momentum", &R::platform_momentum, boolean()));
    return table;
}

BlockDescriptor declare_part_block() {
    BlockDescriptor d;
    d.name = "part";
    d.version = {1, 1};
    d.needs = {"transform"};
    // The disguise block copies `shape` from here, so Part stays this block's first component.
    d.components.push_back(component("Part", PartRecord::table(), true));
    return d;
}

FieldType part_shape_type() { return declare_part_block().components.front().fields.front().type; }

}  // namespace morva::blocks
