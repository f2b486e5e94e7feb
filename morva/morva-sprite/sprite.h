#pragma once
// A `Sprite` read from its sixteen field values (image, frame, animations, playing, flip_x,
// flip_y, pivot, ppu, tint, layer, facing, tile, speed, started, once, resume): its texts,
// flags, numbers and animations (its own, then a stock sheet's), the checks of its fields, how
// long a play lasts and what a once play leaves behind.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/sprite_animation.h"
#include "dravo/dravo-package/media/stock_images.h"
#include "morva/morva-schema/value.h"

namespace morva::sprite {

using dravo::package::SpriteAnimation;
using schema::ValueList;

/// A sprite's fields, read.
struct ParsedSprite {
    std::string image;
    /// The animations that parse: the sprite's own, then a stock sheet's not named by its own.
    std::vector<SpriteAnimation> animations;
    /// How many of `animations` are the sprite's own.
    std::size_t own_animations = 0;
    std::string playing;
    bool flip_x = false;
    bool flip_y = false;
    /// The speed of the current play (32-bit).
    float speed = 1.0f;
    /// World time the current play started (s).
    double started = 0.0;
    bool once = false;
    std::string resume;
    bool operator==(const ParsedSprite&) const = default;
};

/// The position of a field name in the `Sprite` field order; none for other names.
std::optional<std::size_t> sprite_field_index(std::string_view name);

/// Reads the field values; a stock image whose sheet is among `sheets` adds its animations.
ParsedSprite parse_sprite(const ValueList& fields,
                          std::span<const dravo::package::StockImage> sheets);

/// The problem texts of the fields image, frame, animations, playing, pivot, tile and resume,
/// in that order; empty when they are sound.
std::vector<std::string> sprite_problems(const ValueList& fields);

/// The animation named exactly `name`, if any.
const SpriteAnimation* find_animation(const ParsedSprite& sprite, std::string_view name);

/// Seconds one play of the animation lasts at `speed` (clamped to 0.05..20; a non-finite speed
/// counts as 1): frames / (max(rate, 0.01) × speed).
double play_duration(const SpriteAnimation& animation, float speed);

/// The sprite after its once play of `playing` ends: `playing` = the old `resume`, `resume`
/// empty, `started` + the play's duration, speed 1, not once. None when it is not playing a
/// once play of one of its animations with frames.
std::optional<ParsedSprite> sprite_play_state(const ParsedSprite& sprite);

/// Writes `playing`, `speed`, `started`, `once` and `resume` into the field values.
void write_play_fields(ValueList& fields, const ParsedSprite& play);

}  // namespace morva::sprite
