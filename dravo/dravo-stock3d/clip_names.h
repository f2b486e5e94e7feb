#pragma once
// The names of a clip key's words: the rig parts a key moves and the tween eases, each an
// 8-bit index in the order listed. The tween blocks' declarations list the same ease names.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dravo::stock3d {

/// A rig part of the figure that a clip key moves.
enum class ClipPart : std::uint8_t {
    root = 0,  ///< the whole figure, at its feet
    body = 1,  ///< at the hips
    head = 2,  ///< at the neck
    hand_r = 3,
    hand_l = 4,
    foot_r = 5,
    foot_l = 6,
};
inline constexpr std::size_t clip_part_count = 7;

/// The part names, by index.
inline constexpr std::array<std::string_view, clip_part_count> clip_part_names = {
    "root", "body", "head", "hand_r", "hand_l", "foot_r", "foot_l"};

/// The tween eases, by index.
inline constexpr std::array<std::string_view, 7> ease_names = {
    "linear", "in", "out", "in_out", "back", "bounce", "elastic"};

/// The part of exactly that name (letter case included), or none.
std::optional<ClipPart> clip_part_from_name(std::string_view name);

/// The ease index of exactly that name (letter case included), or none.
std::optional<std::uint8_t> ease_from_name(std::string_view name);

/// A part's name.
std::string_view clip_part_name(ClipPart part);

}  // namespace dravo::stock3d
