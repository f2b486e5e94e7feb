#pragma once
// The sprites block: sprite playback, its component kept in the entity's bag.

#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The sprites descriptor, built anew at each call.
BlockDescriptor declare_sprites_block();

/// The sixteen fields of the `Sprite` component, in order.
std::vector<FieldDef> sprite_fields();

}  // namespace morva::blocks
