#include "morva/morva-blocks/blocks/free_camera/free_camera_block.h"

#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<FreeCameraSettings>& free_camera_settings_table() {
    static const auto table = field_table<FreeCameraSettings>(
        field("bases", &FreeCameraSettings::bases, boolean(), false));
    return table;
}

BlockDescriptor declare_free_camera_block() {
    BlockDescriptor d;
    d.name = "free_camera";
    d.version = {1, 0};
    d.settings = free_camera_settings_table().fields();
    d.components.push_back(component(
        "FreeCamera",
        items<FieldDef>(field("min", vector3(), zero3()), field("max", vector3(), zero3()),
                        field("zoom_min", number(0, 200), num(0)),
                        field("zoom_max", number(0, 200), num(0)),
                        field("bounded", boolean(), no()), field("auto", boolean(), no())),
        true, std::nullopt));
    d.systems.push_back(system("free_camera", 0));
    return d;
}

}  // namespace morva::blocks
