#pragma once
// The built-in stock image library: 2D pictures (characters, tile sheets and tiles, props,
// effects, backgrounds, battle art, RPG menu parts, management-game art) that any game may
// name by "stock:<set>/<name>". The library holds no pixels: each entry names its PNG by a
// path relative to the library's folder, with its frame grid, pivot, scale and animations.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/sprite_animation.h"

namespace dravo::package {

/// The library's folder, as callers name it when reporting a failed load.
inline constexpr std::string_view stock_images_folder = "assets/stock2d";
/// The most animations (tiles included) one entry keeps.
inline constexpr std::size_t max_stock_animations = 512;

/// One named cell of a tile sheet.
struct StockTile {
    std::string name;
    std::uint16_t frame = 0;
    bool operator==(const StockTile&) const = default;
};

/// One accepted entry of the library.
struct StockImage {
    std::string set;
    std::string name;
    /// The PNG, relative to the library's folder ("hero_fox/side.png", "lab/coin.png").
    std::string image;
    /// The entry's animations in byte order of their names, then its tiles as one-frame
    /// animations in byte order of theirs.
    std::vector<SpriteAnimation> animations;
    /// A tile sheet's named cells in byte order of their names (each also an animation above,
    /// unless an animation of that name came first); empty for other pictures.
    std::vector<StockTile> tiles;
    /// Where the picture came from ("generated", "drawn"); may be empty.
    std::string source;
    /// The terms the picture is used under; may be empty.
    std::string licence;
    /// Width and height of one cell of the picture's grid (pixels), each 1 to 2048.
    std::array<std::uint32_t, 2> frame = {0, 0};
    /// The anchor, each 0 to 1, from the bottom left.
    std::array<float, 2> pivot = {0.5f, 0.0f};
    /// Pixels per world unit, finite and above 0.
    float ppu = 16;

    bool operator==(const StockImage&) const = default;
};

/// Reads the built-in library: the `lab` text's entries, then the main text's. A new list on
/// every call; the first broken rule fails the whole library with one message.
std::expected<std::vector<StockImage>, std::string> load_stock_images();

/// Reads one manifest text whose image paths get `prefix`; its entries in `[[image]]` order or
/// one message (without the "manifest.toml: " head).
std::expected<std::vector<StockImage>, std::string> read_stock_manifest(std::string_view text,
                                                                        std::string_view prefix);

/// One manifest text and the prefix of its image paths.
struct StockManifestText {
    std::string_view prefix;
    std::string_view text;
};

/// The built-in manifest texts, in reading order: "lab/", then the main library ("").
std::vector<StockManifestText> builtin_stock_manifests();

/// Reads the given texts in order into one library; an entry whose set and name an earlier
/// text already holds fails it with "{prefix}manifest.toml: {set}/{name} is in the library twice".
std::expected<std::vector<StockImage>, std::string> load_stock_images_from(
    const std::vector<StockManifestText>& manifests);

}  // namespace dravo::package
