#pragma once
// The chat block: players' chat lines and the game's system lines, rate-limited, with mutes.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `chat` block's declaration, built anew at each call.
BlockDescriptor declare_chat_block();

}  // namespace morva::blocks
