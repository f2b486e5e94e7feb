#pragma once
// The check every animation of a game passes: its length, its key count, and each key's time,
// position, rotation and scale, in that order; the first problem is the answer.

#include <optional>
#include <string>

#include "dravo/dravo-stock3d/stock_library.h"

namespace morva::avatar {

/// Longest clip (s), most keys, and the bounds of a key's offsets.
inline constexpr float most_clip_seconds = 10;
inline constexpr std::size_t most_clip_keys = 64;
inline constexpr float most_key_pos = 1;    ///< metres, either sign
inline constexpr float most_key_rot = 720;  ///< degrees, either sign
inline constexpr float least_key_scale = 0.5f;
inline constexpr float most_key_scale = 1.5f;

/// None for a good clip, else the message of its first problem:
///   "an animation lasts more than 0 and at most 10 seconds"
///   "an animation has at most 64 keys"
///   "a {part} key's t is outside 0..{seconds}" / "a {part} key's pos is outside ±1 m" /
///   "a {part} key's rot is outside ±720 degrees" / "a {part} key's scale is outside 0.5..1.5"
std::optional<std::string> check_clip(const dravo::stock3d::StockClip& clip);

}  // namespace morva::avatar
