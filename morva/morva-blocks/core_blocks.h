#pragma once
// The ten core blocks every game carries ahead of the catalog's, in the one list's order
// (block_list.inc): transform, part, spawning, player_controller, camera, avatar, bots, sprites,
// phases, movement. A core block's position is also its position at the head of the combined
// block list. Each block's declaration sits in its own folder, `blocks/<block>/`.

#include <cstddef>
#include <vector>

#include "morva/morva-blocks/blocks/avatar/avatar_block.h"
#include "morva/morva-blocks/blocks/bots/bots_block.h"
#include "morva/morva-blocks/blocks/camera/camera_block.h"
#include "morva/morva-blocks/blocks/movement/movement_block.h"
#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-blocks/blocks/phases/phases_block.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"
#include "morva/morva-blocks/blocks/spawning/spawning_block.h"
#include "morva/morva-blocks/blocks/sprites/sprites_block.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How many core blocks head every block list.
// clang-format off
inline constexpr std::size_t core_block_count = 0
#define MORVA_CORE_BLOCK(name, declare, behaviour) + 1
#include "morva/morva-blocks/block_list.inc"
    ;
// clang-format on

/// The ten core descriptors, built anew at each call, with the engine's functions in their
/// slots.
std::vector<BlockDescriptor> core_blocks();

}  // namespace morva::blocks
