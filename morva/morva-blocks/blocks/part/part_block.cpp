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

BlockDescriptor declare_part_block() {
    BlockDescriptor d;
    d.name = "part";
    d.version = {1, 1};
    d.needs = {"transform"};
    // The disguise block copies `shape` from here, so Part stays this block's first component.
    d.components.push_back(component(
        "Part",
        items<FieldDef>(
            enum_field("shape",
                       one_of({"box", "sphere", "cylinder", "builtin:crate", "builtin:barrel",
                               "builtin:chair", "wedge", "cone", "torus"}),
                       "box"),
            field("size", vector3(), Value::vec3(1, 1, 1)),
            field("color", color(), Value::color(default_part_color())),
            enum_field("body", one_of({"static", "kinematic", "dynamic"}), "static"),
            field("visible", boolean(), yes()), field("collide", boolean(), yes()),
            field("platform_momentum", boolean(), yes())),
        true, std::nullopt));
    return d;
}

FieldType part_shape_type() { return declare_part_block().components.front().fields.front().type; }

}  // namespace morva::blocks
