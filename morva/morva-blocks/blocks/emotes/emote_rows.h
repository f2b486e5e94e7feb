#pragma once
// The emotes block's reads of a game animation from its `[[animations]]` row and
// `[[animation_keys]]` rows, its wheel, and the settings check of the game's animations and
// wheel. The built-in clips, their labels and the clip check are the figure's
// (morva-avatar/clips).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-stock3d/stock_library.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

using dravo::stock3d::ClipKey;
using dravo::stock3d::StockClip;

/// The wheel of the emotes settings (values in declaration order): the non-empty texts of the
/// `wheel` setting in order, or the default wheel when it is not a list.
std::vector<std::string> emote_wheel(std::span<const Value> settings);

/// The keys of one animation: the `[[animation_keys]]` rows naming it, in row order; a part or
/// ease index past the last reads as the last.
std::vector<ClipKey> animation_keys_of(std::span<const AnimationKeyRow> key_rows,
                                       std::string_view animation);
/// The same of rows as resolved values, each read through its record (a missing value reads
/// as the field's default).
std::vector<ClipKey> animation_keys_of(std::span<const ValueList> key_rows,
                                       std::string_view animation);

/// The game animation of an `[[animations]]` row with the `[[animation_keys]]` rows naming it.
StockClip game_emote_clip(const AnimationRow& row, std::span<const AnimationKeyRow> key_rows);

/// Warns unless the game's animations have good unique ids (the built-in clips' ids and labels
/// are reserved), keys and valid clips, every key row names an animation and every wheel entry is
/// a built-in emote or one of the game's animations.
void check_emote_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins,
                          dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
