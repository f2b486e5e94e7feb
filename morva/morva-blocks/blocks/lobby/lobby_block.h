#pragma once
// The lobby block: a lobby between rounds.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `lobby` block's declaration, built anew at each call.
BlockDescriptor declare_lobby_block();

}  // namespace morva::blocks
