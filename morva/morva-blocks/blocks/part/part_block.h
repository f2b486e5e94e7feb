#pragma once
// The part block: the shape, size, colour and body of a scene part.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The part descriptor, built anew at each call.
BlockDescriptor declare_part_block();

/// The default colour of a part: "#808080" read as a colour (about 0.2158606 per linear
/// channel).
schema::Rgb default_part_color();

/// The type of a part's `shape` (the part block's first field), built anew at each call.
FieldType part_shape_type();

}  // namespace morva::blocks
