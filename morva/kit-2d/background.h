#pragma once
// The parallax background of a 2D side view: image layers behind the whole world, set by a
// client script with Camera.setBackground and kept in the client's world (its kit values,
// "background": one [Str image, Float factor, Bool repeat_x] list per layer, farthest first).

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <cstdint>
#include <map>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/camera/math.h"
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

/// A loaded image's size in art pixels, and one value the renderer keeps with it (its texture)
/// that each draw of the image carries.
struct BackgroundImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t texture = 0;
};

/// One background layer to draw: its centre (m; at the camera's depth less 290 m), its size in
/// metres, the texture rectangle (u0, v0, u1, v1: u runs over the copies), a white tint, how
/// many copies side by side, the draw order and the image's texture value.
struct BackgroundDraw {
    schema::Vec3 position;
    float width = 0;
    float height = 0;
    float uv[4] = {0, 0, 1, 1};
    float tint[4] = {1, 1, 1, 1};
    std::uint32_t copies = 1;
    std::int32_t order = 0;
    std::uint64_t texture = 0;
};

/// Appends a draw for each stored layer whose image size is known (side view only): scaled in
/// whole screen pixels per art pixel to fill the view's height, placed by its parallax factor,
/// repeated across the view when it repeats, on the screen's pixel grid. Nothing without a
/// flat pose (projection 1, half height above 0) or a screen height.
void background_draws(const world::World& world, const world::CameraView& pose,
                      world::Viewport screen,
                      const std::map<std::string, BackgroundImage, std::less<>>& images,
                      std::vector<BackgroundDraw>& draws);

}  // namespace morva::kit2d
