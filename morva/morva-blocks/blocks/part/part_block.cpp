#include "morva/morva-blocks/core_blocks.h"

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

using namespace declare;

schema::Rgb default_part_color() {
    if (auto grey = schema::color_from_hex("#808080")) return *grey;
    return schema::Rgb{0.5f, 0.5f, 0.5f};
}

BlockDescriptor declare_transform_block() {
    BlockDescriptor d;
    d.name = "transform";
    d.version = {1, 1};
    d.components.push_back(
        component("Transform",
                  items<FieldDef>(field("position", vector3(), zero3()),
                                  field("yaw", number(-1000000, 1000000), num(0)),
                                  field("rotation", rotation(), Value::rotation(0, 0, 0, 1))),
                  true, std::nullopt));
    return d;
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

FieldType part_shape_type() {
    return declare_part_block().components.front().fields.front().type;
}

std::vector<BlockDescriptor> core_blocks() {
    std::vector<BlockDescriptor> list;
    list.reserve(core_block_count);
    list.push_back(declare_transform_block());
    list.push_back(declare_part_block());
    list.push_back(declare_spawning_block());
    list.push_back(declare_player_controller_block());
    list.push_back(declare_camera_block());
    list.push_back(declare_avatar_block());
    list.push_back(declare_bots_block());
    list.push_back(declare_sprites_block());
    list.push_back(declare_phases_block());
    list.push_back(declare_movement_block());
    return list;
}

}  // namespace morva::blocks
