// The camera block: how a game's camera behaves (read by the client) and the per-player camera
// mode the server may choose.

#include "morva/morva-blocks/blocks/camera/camera_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Defaults given as 32-bit decimals are stored as the nearest 32-bit float, widened.
Value f32(float v) { return num(static_cast<double>(v)); }

}  // namespace

BlockDescriptor declare_camera_block() {
    BlockDescriptor d;
    d.name = "camera";
    d.version = {1, 3};
    d.settings = items<FieldDef>(
        field("distance", number(1, 10), num(4)), field("collision", boolean(), yes()),
        enum_field("mode",
                   one_of({"third_person", "first_person", "shoulder", "top_down", "fixed",
                           "side_scroller", "flat"}),
                   "third_person"),
        field("min_distance", number(1, 10), num(1)), field("max_distance", number(1, 10), num(10)),
        field("smoothing", number(0, 1), f32(0.06f)), field("fov", number(40, 100), num(70)),
        field("aim_fov", number(20, 90), num(45)), field("shoulder", number(0, 2), f32(0.6f)),
        field("view_distance", number(4, 60), num(16)), field("angle", number(20, 90), num(60)),
        field("yaw", number(-180, 180), num(0)),
        field("position", vector3(), Value::vec3(0, 12, 12)), field("shake", boolean(), yes()),
        field("draw_distance", number(50, 5000), num(500)),
        enum_field("flat_view", one_of({"auto", "side", "top"}), "auto"),
        field("zoom", number(2, 200), num(12)),
        field("deadzone", list_of(number(0, 100), 2), Value::list({num(2), num(1.5)})),
        field("follow_smoothing", number(0, 1), f32(0.08f)),
        field("bounds", list_of(vector3(), 2), empty_list()),
        field("pixel_snap", boolean(), yes()));
    // "default" leaves the choice to the block's setting or the client; the other names are the
    // setting's modes, each one index higher.
    d.components.push_back(declare_camera_mode_kind());
    return d;
}

BlockComponent declare_camera_mode_kind() {
    return component(
        "CameraMode",
        items<FieldDef>(enum_field("mode",
                                   one_of({"default", "third_person", "first_person", "shoulder",
                                           "top_down", "fixed", "side_scroller", "flat"}),
                                   "default")),
        true, std::nullopt);
}

}  // namespace morva::blocks
