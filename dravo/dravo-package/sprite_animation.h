#pragma once
// Sprite animations and image references: the animation text "<name> <frames> [@<fps>] [once]"
// with its canonical written form, package image paths ("images/...png") and stock references
// ("stock:<set>/<name>").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravo::package {

/// The longest animation name (bytes).
inline constexpr std::size_t max_animation_name_bytes = 24;
/// The most frames an animation keeps.
inline constexpr std::size_t max_animation_frames = 64;
/// The fastest rate (frames per second); faster rates are held to it.
inline constexpr float max_animation_fps = 120;
/// The rate when the text gives none (frames per second).
inline constexpr float default_animation_fps = 8;

/// One parsed animation.
struct SpriteAnimation {
    /// 1 to 24 bytes of a-z, 0-9 and _.
    std::string name;
    /// Frame indices in play order, 1 to 64 of them.
    std::vector<std::uint16_t> frames;
    /// Frames per second, above 0 and at most 120.
    float fps = default_animation_fps;
    bool looping = true;

    bool operator==(const SpriteAnimation&) const = default;
};

/// Reads one animation text; the first problem as a message.
std::expected<SpriteAnimation, std::string> parse_animation(std::string_view text);

/// The canonical text: "{name} {frames joined by ,} @{fps}" and " once" when not looping.
std::string animation_text(const SpriteAnimation& animation);

/// The same as `parse_animation`.
inline std::expected<SpriteAnimation, std::string> parse_animation_spec(std::string_view text) {
    return parse_animation(text);
}

/// The same as `animation_text`.
inline std::string animation_spec_text(const SpriteAnimation& animation) {
    return animation_text(animation);
}

/// True for "images/" + 1 to 5 segments of 1 to 64 bytes of a-z, 0-9, _ and - + ".png".
bool is_image_path(std::string_view text);

/// The set and name of "stock:<set>/<name>" (each 1 to 64 bytes of a-z, 0-9, _ and -), as
/// views into `text`; none when it is not a stock reference.
std::optional<std::pair<std::string_view, std::string_view>> parse_stock_ref(std::string_view text);

}  // namespace dravo::package
