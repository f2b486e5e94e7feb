#pragma once
// Players drawn as character sprites in a 2D game: the 2D kit's world hooks (a player's sprite
// from a character text, characters passing each other in the side view, the flat camera) and the avatar block's setCharacter call.

#include <optional>
#include <string_view>

#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The `Sprite` field values of a character: the `Sprite` defaults with `image` the trimmed
/// text, else the avatar block's `character` setting, else "stock:hero_fox" (a stock set
/// without a sheet gets "/top" in the 2d-top view, "/side" otherwise), facing the camera. The
/// game's own character (a blank text, or one equal to the `character` setting as written)
/// also brings the frame, animations, ppu and pivot settings that are set. None when the
/// `Sprite` kind is not registered.
std::optional<ValueList> player_sprite_2d(const World& world, std::string_view character);

/// Whether characters pass through each other: in the 2d-side view.
bool characters_pass_in_side_view(const World& world);

/// The 2D kit's camera hook: a 2D game's third_person camera mode (also an unset one) is flat.
void camera_mode_default_flat(const World& world, const blocks::CameraBlockSettings& settings,
                              CameraSettings& camera);

/// `avatar.setCharacter(player, character)`: the player's `Sprite` from the kit's
/// `player_sprite` hook.
blocks::BlockCallResult set_character(World& world, ValueList args);

}  // namespace morva::world
