#pragma once
// The transform block: every placed entity's position, heading and rotation.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The transform descriptor, built anew at each call.
BlockDescriptor declare_transform_block();

}  // namespace morva::blocks
