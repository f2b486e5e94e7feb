#pragma once
// The emotes block: emotes that players play.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `emotes` block's declaration, built anew at each call.
BlockDescriptor declare_emotes_block();

}  // namespace morva::blocks
