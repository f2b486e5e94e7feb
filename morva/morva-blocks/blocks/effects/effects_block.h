#pragma once
// The effects block: tweens, particles, sounds, beams, shakes and music.

#include "morva/morva-blocks/engine_functions.h"

namespace morva::blocks {

/// The enum of the fifteen particle presets, in index order ("hit" first, "motes" last).
FieldType particle_preset_type();

/// The `effects` block's declaration, built anew at each call.
BlockDescriptor declare_effects_block();

/// Gives the declaration the engine's "tweens" system and replica hook (the tweening parts'
/// poses at a time); slots the engine leaves empty stay absent.
void complete_effects_block(BlockDescriptor& effects, const EngineFunctions& engine);

}  // namespace morva::blocks
