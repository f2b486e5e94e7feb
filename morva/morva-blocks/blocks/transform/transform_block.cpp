// The transform block: every placed entity's position, heading and rotation.

#include "morva/morva-blocks/blocks/transform/transform_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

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

}  // namespace morva::blocks
