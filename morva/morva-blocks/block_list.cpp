/*
 * Builds block descriptor lists by including one list file repeatedly, each time with a different
 * macro defined, so that a block's entry there decides which lists it joins and in what order. The
 * descriptors are made anew by calling the declaring functions, so callers own what they get. The
 * merge starts from core plus catalog and splices the kits' blocks into the middle.
 */
#include "morva/morva-blocks/block_list.h"

#include <algorithm>

#include "morva/morva-blocks/core_blocks.h"

namespace morva::blocks {

std::vector<BlockDescriptor> block_catalog() {
    std::vector<BlockDescriptor> catalog;
    catalog.reserve(catalog_block_count);
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) catalog.push_back(declare());
#include "morva/morva-blocks/block_list.inc"
    return catalog;
}

std::vector<BlockDescriptor> core_blocks() {
    std::vector<BlockDescriptor> list;
    list.reserve(core_block_count);
#define MORVA_CORE_BLOCK(name, declare, behaviour) list.push_back(declare());
#include "morva/morva-blocks/block_list.inc"
    return list;
}

std::vector<BlockDescriptor> kit_blocks(std::string_view kit) {
    std::vector<BlockDescriptor> list;
// Expands to one test per kit block, so a kit's blocks keep the list's order.
#define MORVA_KIT_BLOCK(kit_name, name, declare, behaviour) \
    if (kit == #kit_name) list.push_back(declare());
#include "morva/morva-blocks/block_list.inc"
    return list;
}

std::vector<BlockDescriptor> core_and_catalog() {
    std::vector<BlockDescriptor> list = core_blocks();
    for (BlockDescriptor& block : block_catalog()) list.push_back(std::move(block));
    return list;
}

std::vector<BlockDescriptor> merge_kit_blocks(std::span<const KitBlockSet> kits) {
    static constexpr std::string_view kits_before =
#define MORVA_KITS_BEFORE(name) #name
#include "morva/morva-blocks/block_list.inc"
        ;
    std::vector<BlockDescriptor> list = core_and_catalog();
    // The position stays valid because the list is left alone until the single insert below.
    auto before = std::find_if(list.begin(), list.end(),
                               [](const BlockDescriptor& b) { return b.name == kits_before; });
    // Gathering every kit first keeps their order; inserting them one by one at the same spot
    // would reverse it.
    std::vector<BlockDescriptor> inserted;
    for (const KitBlockSet& kit : kits) {
        inserted.insert(inserted.end(), kit.blocks.begin(), kit.blocks.end());
    }
    list.insert(before, std::make_move_iterator(inserted.begin()),
                std::make_move_iterator(inserted.end()));
    return list;
}

}  // namespace morva::blocks
