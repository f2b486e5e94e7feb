#pragma once
// The avatar block: players' figures, their component kept in the entity's bag.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The avatar descriptor, built anew at each call.
BlockDescriptor declare_avatar_block();

/// The `Avatar` component of a player's figure: fourteen fields, replicated, kept in the bag.
BlockComponent avatar_component_def();

}  // namespace morva::blocks
