#pragma once
// The save block: each player's keys and components kept between visits, and the world's keys.

#include <cstdint>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The most bytes of a text value that a save key holds; a longer one is cut to them.
inline constexpr std::uint64_t save_text_bytes = 4096;

/// The `save` block's declaration, built anew at each call.
BlockDescriptor declare_save_block();

}  // namespace morva::blocks
