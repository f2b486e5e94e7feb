#include "morva/morva-blocks/block_list.h"

#include <algorithm>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/stock3d_block.h"
#include "morva/morva-blocks/vehicles_block.h"

namespace morva::blocks {

std::vector<BlockDescriptor> block_catalog(const EngineFunctions& engine) {
    std::vector<BlockDescriptor> catalog;
    catalog.push_back(declare_vehicles_block(engine));
    BlockDescriptor stock3d = declare_stock3d_block(engine);
    complete_stock3d_block(stock3d, engine);
    catalog.push_back(std::move(stock3d));
    return catalog;
}

std::vector<BlockDescriptor> core_and_catalog(const EngineFunctions& engine) {
    std::vector<BlockDescriptor> list = core_blocks(engine);
    for (BlockDescriptor& block : block_catalog(engine)) list.push_back(std::move(block));
    return list;
}

std::vector<BlockDescriptor> merge_kit_blocks(std::span<const KitBlockSet> kits,
                                              const EngineFunctions& engine) {
    std::vector<BlockDescriptor> list = core_and_catalog(engine);
    auto effects = std::find_if(list.begin(), list.end(),
                                [](const BlockDescriptor& b) { return b.name == "effects"; });
    std::vector<BlockDescriptor> kit_blocks;
    for (const KitBlockSet& kit : kits) {
        kit_blocks.insert(kit_blocks.end(), kit.blocks.begin(), kit.blocks.end());
    }
    list.insert(effects, std::make_move_iterator(kit_blocks.begin()),
                std::make_move_iterator(kit_blocks.end()));
    return list;
}

}  // namespace morva::blocks
