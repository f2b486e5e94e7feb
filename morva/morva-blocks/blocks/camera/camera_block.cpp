// The camera block: how a game's camera behaves (read by the client) and the per-player camera
// mode the server may choose.

#include "morva/morva-blocks/blocks/camera/camera_block.h"

#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The declaration and the context's reader both use it, which keeps accepted ranges and
// stored members in step.
const FieldTable<CameraBlockSettings>& camera_settings_table() {
    using S = CameraBlockSettings;
    static const auto table = field_table<S>(
        field("distance", &S::distance, number(1, 10)),
        field("collision", &S::collision, boolean()),
        field("mode", &S::mode,
              one_of({"third_person", "first_person", "shoulder", "top_down", "fixed",
                      "side_scroller", "flat"})),
        field("min_distance", &S::min_distance, number(1, 10)),
        field("max_distance", &S::max_distance, number(1, 10)),
        field("smoothing", &S::smoothing, number(0, 1)), field("fov", &S::fov, number(40, 100)),
        field("aim_fov", &S::aim_fov, number(20, 90)),
        field("shoulder", &S::shoulder, number(0, 2)),
        field("view_distance", &S::view_distance, number(4, 60)),
        field("angle", &S::angle, number(20, 90)), field("yaw", &S::yaw, number(-180, 180)),
        field("position", &S::position, vector3()), field("shake", &S::shake, boolean()),
        field("draw_distance", &S::draw_distance, number(50, 5000)),
        field("flat_view", &S::flat_view, one_of({"auto", "side", "top"})),
        field("zoom", &S::zoom, number(2, 200)),
        field("deadzone", &S::deadzone, list_of(number(0, 100), 2)),
        field("follow_smoothing", &S::follow_smoothing, number(0, 1)),
        field("bounds", &S::bounds, list_of(vector3(), 2)),
        field("pixel_snap", &S::pixel_snap, boolean()));
    return table;
}

// Lets a level's bounds be written as a table with `min` and `max`, while the `bounds` field
// itself takes a list of up to two vectors. A value that is already a list is no map and stays as
// it is, and so does a table lacking either key.
void camera_settings_rewrite(dravo::package::DataMap& settings, std::string_view,
                             dravo::package::Issues&) {
    auto first = [](const dravo::package::DataMap& map,
                    std::string_view key) -> const dravo::package::DataValue* {
        for (const auto& entry : map) {
            if (entry.key == key) return &entry.value;
        }
        return nullptr;
    };
    for (auto& entry : settings) {
        if (entry.key != "bounds") continue;
        const auto* bounds = entry.value.as_map();
        if (!bounds) return;
        const auto* min = first(*bounds, "min");
        const auto* max = first(*bounds, "max");
        // The new list copies both corners before the assignment replaces the map that `min` and
        // `max` point into; changing the entry earlier would leave them dangling.
        if (min && max)
            entry.value = dravo::package::DataValue(dravo::package::DataList{*min, *max});
        return;
    }
}

// The settings fields come from the same table the reader uses, so a new setting is added there
// and not here.
BlockDescriptor declare_camera_block() {
    BlockDescriptor d;
    d.name = "camera";
    d.version = {1, 3};
    d.settings = camera_settings_table().fields();
    // "default" leaves the choice to the block's setting or the client; the other names are the
    // setting's modes, each one index higher.
    d.components.push_back(declare_camera_mode_kind());
    d.settings_steps.rewrite = camera_settings_rewrite;
    return d;
}

// "default" takes index 0, so "first_person" is 1 in the settings but 2 in this component. A new
// mode has to go into both lists at the matching place, or the offset of one breaks.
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
