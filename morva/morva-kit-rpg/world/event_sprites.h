#pragma once
// The flat quads that draw a map's events: one per event whose shown page has a sprite the
// kit loaded, lying on the ground over the event's tile (a hub map draws none), sized by the
// sprite's frame and pixels per unit and moved by its pivot.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-tilemap/tile_map.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// One flat textured quad.
struct SpriteInstance {
    /// Three rows of three.
    std::array<float, 9> rotation{};
    std::array<float, 3> position{};
    /// Left, top, right, bottom, as fractions of the image.
    std::array<float, 4> uv{};
    std::array<float, 4> tint{1, 1, 1, 1};
    /// Width and height (m).
    std::array<float, 2> size{};
    std::uint32_t texture = 0;
    /// How often the image repeats across and down; none for event quads.
    std::optional<std::array<std::uint32_t, 2>> repeat;
    std::uint8_t setting_a = 0;
    std::uint8_t setting_b = 0;
    /// The draw group: 0xFFFF for none, 1 for a map's overhead layer.
    std::uint16_t group = 0xFFFF;
    bool operator==(const SpriteInstance&) const = default;
};

/// A loaded image: its texture handle and size in pixels.
struct LoadedImage {
    std::uint32_t texture = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The images the kit loaded, by reference text.
using ImageIndex = std::map<std::string, LoadedImage, std::less<>>;

/// The quads of the map's events, in event order; `origin` is the map's place (x, z).
std::vector<SpriteInstance> event_sprite_instances(const tilemap::TileMap& map,
                                                   const ImageIndex& images,
                                                   const world::World& world,
                                                   std::array<float, 2> origin);

}  // namespace morva::kit_rpg
