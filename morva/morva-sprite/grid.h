#pragma once
// A sprite sheet read as a grid of equal frames, and which frame a sprite's current play shows
// at a world time. Pure arithmetic that every viewer of a sprite shares, so that all of them
// show the same frame at the same moment; nothing here allocates.

#include <cstdint>
#include <utility>

#include "morva/morva-sprite/sprite.h"

namespace morva::sprite {

/// A size in pixels.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// One frame of a sheet: its rectangle as fractions of the image (left, top, right, bottom,
/// from the image's top-left corner), its size in pixels, and whether the index asked for was
/// past the last frame (the last frame is given then).
struct FrameCell {
    float uv[4] = {0, 0, 0, 0};
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
    bool clamped = false;
};

/// Whole frames of `frame` in `image`, row by row; 0 for an empty image; a frame that does not
/// fit (a side 0, or larger than the image) makes the whole image one frame.
std::uint32_t frame_count(PixelSize image, PixelSize frame);

/// True when the frame fits and the image's sides are not multiples of the frame's.
bool has_leftover_pixels(PixelSize image, PixelSize frame);

/// The cell of a frame index; all zeros for an empty image.
FrameCell frame_grid(PixelSize image, PixelSize frame, std::uint16_t index);

/// The frame the current play shows at world time `time` (s), and whether a play that does not
/// loop has passed its last frame. Frame 0, never finished, without the animation or frames.
std::pair<std::uint16_t, bool> play_frame(const ParsedSprite& sprite, double time);

/// `play_frame` with the hand-over after a one-time play: once it has finished, the frame of
/// what it resumes, counted from the moment it ended.
std::pair<std::uint16_t, bool> frame_at(const ParsedSprite& sprite, double time);

}  // namespace morva::sprite
