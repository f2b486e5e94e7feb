#include "morva/morva-blocks/blocks/free_camera/free_camera_block.h"

#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<FreeCameraSettings>& FreeCameraSettings::table() {
    static const auto table =
        field_table<FreeCameraSettings>(field("bases", &FreeCameraSettings::bases, boolean()));
    return table;
}

const FieldTable<FreeCameraRecord>& FreeCameraRecord::table() {
    using R = FreeCameraRecord;
    static const auto table = field_table<R>(
        field("min", &R::min, vector3()), field("max", &R::max, vector3()),
        field("zoom_min", &R::zoom_min, number(0, 200)),
        field("zoom_max", &R::zoom_max, number(0, 200)), field("bounded", &R::bounded, boolean()),
        field("auto", &R::automatic, boolean()));
    return table;
}

BlockDescriptor declare_free_camera_block() {
    BlockDescriptor d;
    d.name = "free_camera";
    d.version = {1, 0};
    d.settings = free_camera_settings_table().fields();
    d.components.push_back(component("FreeCamera", FreeCameraRecord::table(), true));
    d.systems.push_back(system("free_camera", 0));
    return d;
}

}  // namespace morva::blocks
