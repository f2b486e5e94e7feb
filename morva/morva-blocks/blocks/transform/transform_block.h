#pragma once
// The transform block: every placed entity's position, heading and rotation.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The transform descriptor, built anew at each call.
BlockDescriptor declare_transform_block();

/// An entity's `Transform`: its position, its heading about the vertical axis (radians) and
/// its rotation. The member initialisers are the defaults.
struct TransformRecord {
    schema::Vec3 position{};
    double yaw = 0;
    schema::Quat rotation{0, 0, 0, 1};
    bool operator==(const TransformRecord&) const = default;
    static const FieldTable<TransformRecord>& table();
};

}  // namespace morva::blocks
