#pragma once
// The ten core blocks every game carries ahead of the catalog's, in a fixed order: transform,
// part, spawning, player_controller, camera, avatar, bots, sprites, phases, movement. A core
// block's position is also its position at the head of the combined block list.

#include <cstddef>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How many core blocks head every block list.
inline constexpr std::size_t core_block_count = 10;

/// The ten core descriptors, built anew at each call, with the engine's functions in their
/// slots.
std::vector<BlockDescriptor> core_blocks();

// The core descriptors one by one (each built anew).
BlockDescriptor declare_transform_block();
BlockDescriptor declare_part_block();
BlockDescriptor declare_spawning_block();
BlockDescriptor declare_camera_block();

/// The camera block's `CameraMode` component: one enum field `mode` ("default",
/// "third_person", "first_person", "shoulder", "top_down", "fixed", "side_scroller", "flat"),
/// default "default", replicated, kept in the entity's bag; built anew at each call.
BlockComponent declare_camera_mode_kind();
BlockDescriptor declare_avatar_block();
BlockDescriptor declare_bots_block();
BlockDescriptor declare_sprites_block();
BlockDescriptor declare_phases_block();
BlockDescriptor declare_movement_block();

/// The default colour of a part: "#808080" read as a colour (about 0.2158606 per linear
/// channel).
schema::Rgb default_part_color();

/// The type of a part's `shape` (the core part block's first field), built anew at each call.
FieldType part_shape_type();

/// The `Avatar` component of a player's figure: fourteen fields, replicated, kept in the bag.
BlockComponent avatar_component_def();

/// The sixteen fields of the `Sprite` component, in order.
std::vector<FieldDef> sprite_fields();

}  // namespace morva::blocks
