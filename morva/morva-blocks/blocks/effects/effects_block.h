#pragma once
// The effects block: tweens, particles, sounds, beams, shakes and music.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The enum of the fifteen particle presets, in index order ("hit" first, "motes" last).
FieldType particle_preset_type();

/// The `effects` block's declaration, built anew at each call.
BlockDescriptor declare_effects_block();

}  // namespace morva::blocks
