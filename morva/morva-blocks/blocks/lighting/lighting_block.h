#pragma once
// The lighting block: the sky, sun, fog and weather.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The weather enum: clear, rain, snow, fog, storm, wind (indices 0 to 5), built anew.
FieldType weather_type();

/// The enum of the sixteen stock skyboxes, `none` first, built anew.
FieldType skybox_type();

/// The `lighting` block's declaration, built anew at each call.
BlockDescriptor declare_lighting_block();

}  // namespace morva::blocks
