#pragma once
// The block lists games are built from, each expanded from the one list (block_list.inc): the
// catalog of gameplay blocks, the core blocks followed by the catalog, the kits' blocks, and the
// full list with the genre kits' blocks inserted before `effects`.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

// Every block's declaring function, from the list (each also in its block's own header).
#define MORVA_CORE_BLOCK(name, declare, behaviour) BlockDescriptor declare();
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) BlockDescriptor declare();
#define MORVA_KIT_BLOCK(kit, name, declare, behaviour) BlockDescriptor declare();
#include "morva/morva-blocks/block_list.inc"

/// How many gameplay blocks the catalog holds.
// clang-format off
inline constexpr std::size_t catalog_block_count = 0
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) + 1
#include "morva/morva-blocks/block_list.inc"
    ;
// clang-format on

/// The gameplay blocks a game may pin, in catalog order (`interact` first, `effects` last),
/// built anew at each call.
std::vector<BlockDescriptor> block_catalog();

/// The blocks of one genre kit (by the kit's name), in the kit's order, built anew at each call;
/// none for a name no kit bears.
std::vector<BlockDescriptor> kit_blocks(std::string_view kit);

/// The core blocks followed by the catalog's, each list in its own order.
std::vector<BlockDescriptor> core_and_catalog();

/// The full list: the core blocks, the catalog, and copies of the kits' blocks (kit by kit, in
/// each kit's order) inserted just before the first block that block_list.inc's
/// `MORVA_KITS_BEFORE` names (at the end when no block bears that name). Nothing is rejected;
/// duplicates stay.
std::vector<BlockDescriptor> merge_kit_blocks(std::span<const KitBlockSet> kits);

}  // namespace morva::blocks
