#pragma once
// The figure's built-in clips, looked up by exact id: the thirteen emotes a player can play
// (with their labels), the poses and gestures `seated`, `slam`, `raise`, `strike`, `cast` and
// `flinch`, and the movement loops `swim`, `air`, `glide`, `climb` and `drive`. A key's
// position and rotation are its part's offset and turn from the rest place; every key has
// scale 1, 1, 1. Each call builds a new clip.

#include <optional>
#include <string_view>

#include "dravo/dravo-stock3d/stock_library.h"

namespace morva::avatar {

using dravo::stock3d::ClipKey;
using dravo::stock3d::StockClip;

/// The label of a built-in emote ("Wave", "Dance", ...), or none.
std::optional<std::string_view> emote_label(std::string_view id);

/// The clip of any of the 24 built-in ids, or none.
std::optional<StockClip> emote_clip(std::string_view id);

/// The loop of a movement state (swim, air, glide, climb, drive), or none.
std::optional<StockClip> movement_clip(std::string_view state);

}  // namespace morva::avatar
