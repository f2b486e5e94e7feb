#pragma once
// The emotes block's lookups of built-in emotes (labels and clip ids), a game animation read
// from its `[[animations]]` row and `[[animation_keys]]` rows, the check of a clip, and the
// settings check of the game's animations and wheel.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One keyframe of an emote clip.
struct EmoteKey {
    /// Seconds from the clip's start.
    float t = 0;
    /// Metres from the part's rest place.
    std::array<float, 3> pos{};
    /// Degrees about x, y and z.
    std::array<float, 3> rot{};
    std::array<float, 3> scale{1, 1, 1};
    /// root, body, head, hand_r, hand_l, foot_r, foot_l.
    std::uint8_t part = 0;
    /// linear, in, out, in_out, back, bounce, elastic.
    std::uint8_t ease = 0;
};

/// An emote clip: its id, keys in table order, length (s) and loop flag.
struct EmoteClip {
    std::string id;
    std::vector<EmoteKey> keys;
    float seconds = 1;
    bool loop = false;
};

/// The label of a built-in emote a player can play, or none.
std::optional<std::string_view> emote_label(std::string_view id);

/// How long a clip lasts and whether it loops.
struct ClipTiming {
    /// Seconds.
    double seconds = 1;
    bool loop = false;
};

/// The length and loop flag of the built-in clip of that id; none when there is no such clip.
std::optional<ClipTiming> builtin_clip_timing(std::string_view id);

/// Whether a built-in clip (an emote, a pose, a gesture or a movement state) has that id.
bool is_builtin_clip(std::string_view id);

/// The wheel of the emotes settings (values in declaration order): the non-empty texts of the
/// first setting in order, or the default wheel when it is not a list.
std::vector<std::string> emote_wheel(std::span<const Value> settings);

/// The keys of one animation: the `[[animation_keys]]` rows naming it, in row order; a part or
/// ease index past the last reads as the last, a missing `scale` as 1, 1, 1.
std::vector<EmoteKey> animation_keys_of(std::span<const ValueList> key_rows,
                                        std::string_view animation);

/// The game animation of an `[[animations]]` row with the `[[animation_keys]]` rows naming it.
EmoteClip game_emote_clip(std::span<const Value> row, std::span<const ValueList> key_rows);

/// The message of the clip's first fault (length, key count, then each key's time, position,
/// turn and scale), or none for a good clip.
std::optional<std::string> check_animation(const EmoteClip& clip);

/// The game's animations have good unique ids, keys and valid clips; every key row names an
/// animation; every wheel entry is a built-in emote or one of the game's animations.
void check_emote_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins,
                          dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
