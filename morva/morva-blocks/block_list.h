#pragma once
// The block lists games are built from: the catalog of gameplay blocks, the core blocks followed
// by the catalog, and the full list with the genre kits' blocks inserted before `effects`.

#include <cstddef>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How many gameplay blocks the catalog holds.
inline constexpr std::size_t catalog_block_count = 51;

/// The gameplay blocks a game may pin, in catalog order (`interact` first, `effects` last),
/// built anew at each call.
std::vector<BlockDescriptor> block_catalog();

/// The core blocks followed by the catalog's, each list in its own order.
std::vector<BlockDescriptor> core_and_catalog();

/// The full list: the core blocks, the catalog, and copies of the kits' blocks (kit by kit, in
/// each kit's order) inserted just before the first block named `effects` (at the end when no
/// block bears that name). Nothing is rejected; duplicates stay.
std::vector<BlockDescriptor> merge_kit_blocks(std::span<const KitBlockSet> kits);

}  // namespace morva::blocks
