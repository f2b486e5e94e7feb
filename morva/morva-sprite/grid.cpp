/*
 * Cuts a sheet into whole frames and finds the frame a play shows at a world time. Cell questions
 * go through `grid_of`, whose callers rule out an empty image first. Time questions turn the
 * seconds since the start into a position in the animation, which wraps or holds at the end; after
 * a finished once play, `frame_at` plays the follow-up state at the same time. No state is kept
 * between calls.
 */
#include "morva/morva-sprite/grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morva::sprite {

namespace {

struct Grid {
    std::uint32_t cols = 1;
    std::uint32_t rows = 1;
    std::uint32_t count = 1;
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
};

bool empty(PixelSize image) { return image.width == 0 || image.height == 0; }

bool fits(PixelSize image, PixelSize frame) {
    return frame.width >= 1 && frame.width <= image.width && frame.height >= 1 &&
           frame.height <= image.height;
}

// The grid of a non-empty image.
Grid grid_of(PixelSize image, PixelSize frame) {
    if (!fits(image, frame)) return Grid{1, 1, 1, image.width, image.height};
    Grid g;
    g.cols = image.width / frame.width;
    g.rows = image.height / frame.height;
    const std::uint64_t count = static_cast<std::uint64_t>(g.cols) * g.rows;
    // Two 32-bit sides can multiply past 32 bits: 1 x 1 frames in a 100000 x 100000 image make 10
    // billion cells. The count saturates there instead of wrapping.
    g.count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
    g.cell_width = frame.width;
    g.cell_height = frame.height;
    return g;
}

// The speed factor of a play: 1 when not finite, else held to 0.05..20.
double speed_factor(float speed) {
    // The finite test comes first because a clamp would let NaN through; an infinite speed thus
    // counts as 1, not 20.
    return std::isfinite(speed) ? static_cast<double>(std::clamp(speed, 0.05f, 20.0f)) : 1.0;
}

}  // namespace

std::uint32_t frame_count(PixelSize image, PixelSize frame) {
    return empty(image) ? 0 : grid_of(image, frame).count;
}

bool has_leftover_pixels(PixelSize image, PixelSize frame) {
    if (empty(image) || !fits(image, frame)) return false;
    return image.width % frame.width != 0 || image.height % frame.height != 0;
}

FrameCell frame_grid(PixelSize image, PixelSize frame, std::uint16_t index) {
    FrameCell cell;
    if (empty(image)) return cell;
    const Grid g = grid_of(image, frame);
    cell.clamped = index >= g.count;
    // The count is at least 1 for a non-empty image, so the subtraction can't wrap.
    const std::uint32_t used = std::min<std::uint32_t>(index, g.count - 1);
    // Index 5 in a grid of 4 columns is column 1, row 1.
    const std::uint32_t column = used % g.cols;
    const std::uint32_t row = used / g.cols;
    const double x = static_cast<double>(column) * g.cell_width;
    const double y = static_cast<double>(row) * g.cell_height;
    const double w = image.width;
    const double h = image.height;
    cell.uv[0] = static_cast<float>(x / w);
    cell.uv[1] = static_cast<float>(y / h);
    cell.uv[2] = static_cast<float>((x + g.cell_width) / w);
    cell.uv[3] = static_cast<float>((y + g.cell_height) / h);
    cell.cell_width = g.cell_width;
    cell.cell_height = g.cell_height;
    return cell;
}

std::pair<std::uint16_t, bool> play_frame(const ParsedSprite& sprite, double time) {
    const SpriteAnimation* a = find_animation(sprite, sprite.playing);
    if (!a || a->frames.empty()) return {0, false};
    const std::size_t n = a->frames.size();
    const double rate = std::max(static_cast<double>(a->fps), 0.01) * speed_factor(sprite.speed);
    double elapsed = time - sprite.started;
    // A negative value has no defined conversion to the unsigned position below.
    if (!std::isfinite(elapsed) || elapsed < 0) elapsed = 0;
    const double p = std::floor(elapsed * rate);
    const bool looping = !sprite.once && a->looping;
    // Positions past what an unsigned 64-bit number holds saturate.
    const double largest = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    const std::uint64_t position = p >= largest ? std::numeric_limits<std::uint64_t>::max()
                                                : static_cast<std::uint64_t>(p);
    std::uint64_t index = looping ? position % n : std::min<std::uint64_t>(position, n - 1);
    index = std::min<std::uint64_t>(index, n - 1);
    // With 4 frames, position 3 still gets its full time; the play is finished from position 4 on.
    const bool finished = !looping && position >= n;
    return {a->frames[index], finished};
}

std::pair<std::uint16_t, bool> frame_at(const ParsedSprite& sprite, double time) {
    auto [frame, finished] = play_frame(sprite, time);
    if (finished) {
        // The follow-up state is never a once play, so one step is enough. The flag stays true
        // even while the resumed animation loops.
        if (auto next = sprite_play_state(sprite)) return {play_frame(*next, time).first, true};
    }
    return {frame, finished};
}

}  // namespace morva::sprite
