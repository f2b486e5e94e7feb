#pragma once
// The parallax background of a 2D side view: image layers behind the whole world, set by a
// client script with Camera.setBackground and kept in the client's world (its kit values,
// "background": one [Str image, Float factor, Bool repeat_x] list per layer, farthest first).

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::kit2d {

/// One background layer: an image (package path or stock reference), its parallax factor
/// (0 stays put on the screen, 1 moves with the level, up to 2) and whether it repeats
/// sideways.
struct BackgroundLayer {
    std::string image;
    float factor = 0;
    bool repeat_x = false;
    bool operator==(const BackgroundLayer&) const = default;
};

inline constexpr std::size_t max_background_layers = 8;

/// The native behind Camera.setBackground: one list of [image, factor, repeat_x] items.
blocks::BlockCallResult set_background_native(world::World& world, schema::ValueList args);

/// The item at `index` (from 0) read as a layer, or the error naming its position from 1.
std::expected<BackgroundLayer, std::string> next_background_layer(const schema::ValueList& items,
                                                                  std::size_t index);

/// Checks every layer and replaces the background; nothing is stored when one fails.
std::optional<std::string> set_background(world::World& world,
                                          const std::vector<BackgroundLayer>& layers);

/// The stored layers in order (malformed entries skipped).
std::vector<BackgroundLayer> background_layers(const world::World& world);

/// The image reference of each stored layer, for a renderer to load.
std::vector<std::string> background_images(const world::World& world);

}  // namespace morva::kit2d
