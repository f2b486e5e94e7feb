// The transform block: every placed entity's position, heading and rotation.

#include "morva/morva-blocks/blocks/transform/transform_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TransformRecord>& TransformRecord::table() {
    using R = TransformRecord;
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    // Inside this member function a plain rotation would name the data member, which is why the
    // helper needs its declare:: qualifier.
    static const auto table = field_table<R>(field("position", &R::position, vector3()),
                                             field("yaw", &R::yaw, number(-1000000, 1000000)),
                                             field("rotation", &R::rotation, declare::rotation()));
    return table;
}

BlockDescriptor declare_transform_block() {
    BlockDescriptor d;
    d.name = "transform";
    // Each call fills a fresh descriptor, but the component is described from the one shared
    // table.
    d.version = {1, 1};
    d.components.push_back(component("Transform", TransformRecord::table(), true));
    return d;
}

}  // namespace morva::blocks
