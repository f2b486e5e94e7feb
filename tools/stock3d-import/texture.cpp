/*
 * Draws a small square image from a pattern name and a colour and returns it as PNG bytes held in
 * memory. texture_png checks both arguments first, then asks pattern_at for a light offset at each
 * pixel and shifts the colour by it. The finished pixels go through libpng, whose write callback
 * appends to a string instead of a file.
 */
#include "tools/stock3d-import/texture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <vector>

namespace stock3d_import {

namespace {

// The line and block layouts repeat every 4, 8, 16 or 64 pixels, so they meet at the edges when
// tiled; the checker needs a multiple of 64.
constexpr int side = 64;

// A light offset (-1..1) of the pattern at a pixel; every pattern averages to about 0.
float pattern_at(std::string_view pattern, int x, int y) {
    // A repeatable hash of two integers mapped to -1..1 in steps of 0.001: a remainder of 500
    // gives -0.5. The products wrap as unsigned values.
    const auto grain = [](int a, int b) {
        std::uint32_t h =
            static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h % 2001) / 1000.0f - 1.0f;
    };
    if (pattern == "noise") return grain(x, y) * 0.5f;
    if (pattern == "planks") return (y % 16 == 0 ? -0.8f : 0.1f) + grain(x / 8, y / 16) * 0.2f;
    if (pattern == "bricks") {
        const int row = y / 8;
        // Odd rows move by half a brick. In each 16 x 8 block 23 pixels are mortar at -0.7 and 105
        // are brick near 0.15, which nearly cancel.
        const int shifted = x + (row % 2) * 8;
        return (y % 8 == 0 || shifted % 16 == 0) ? -0.7f : 0.15f + grain(shifted / 16, row) * 0.1f;
    }
    if (pattern == "tiles") return (x % 16 == 0 || y % 16 == 0) ? -0.6f : 0.05f;
    if (pattern == "stripes") return (x / 4) % 2 == 0 ? 0.3f : -0.3f;
    if (pattern == "checker") return ((x / 32) + (y / 32)) % 2 == 0 ? 0.6f : -0.6f;
    if (pattern == "weave") return ((x / 2) + (y / 2)) % 2 == 0 ? 0.25f : -0.25f;
    // Outside the -1..1 range of real offsets, so texture_png can tell an unknown name by testing
    // for more than 1.5.
    return 2.0f;  // unknown
}

struct Buffer {
    std::string bytes;
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<Buffer*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}

// libpng would replace a null flush function with its default, which treats the io pointer as a
// FILE.
void flush_nothing(png_structp) {}

}  // namespace

std::expected<std::string, std::string> texture_png(std::string_view pattern,
                                                    std::string_view average) {
    if (pattern_at(pattern, 0, 0) > 1.5f) {
        return std::unexpected("unknown texture pattern " + std::string(pattern));
    }
    if (average.size() != 7 || average[0] != '#') {
        return std::unexpected("bad average colour " + std::string(average));
    }
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t c = 0; c < 3; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            // Skips the '#' and reads two digits per channel: "c8" gives 12 * 16 + 8 = 200.
            // Capital letters are refused.
            const char d = average[1 + 2 * c + k];
            const int digit = d >= '0' && d <= '9'   ? d - '0'
                              : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                                     : -1;
            if (digit < 0) return std::unexpected("bad average colour " + std::string(average));
            value = value * 16 + digit;
        }
        rgb[c] = static_cast<std::uint8_t>(value);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 3));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float light = pattern_at(pattern, x, y);
            for (int c = 0; c < 3; ++c) {
                const float base = static_cast<float>(rgb[static_cast<std::size_t>(c)]);
                // The distance to the nearer end of the range, so light and dark offsets shift
                // equally without clipping: a base of 40 with offsets of 0.6 and -0.6 gives 52 and
                // 28. A channel at 0 or 255 stays flat.
                const float room = std::min(base, 255.0f - base);
                float v = base + light * room * 0.5f;
                v = std::max(0.0f, std::min(255.0f, v));
                pixels[static_cast<std::size_t>((y * side + x) * 3 + c)] =
                    static_cast<std::uint8_t>(v + 0.5f);
            }
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("libpng could not start");
    }
    Buffer out;
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. It must
    // therefore be set before the first writing call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("libpng failed");
    }
    png_set_write_fn(png, &out, write_bytes, flush_nothing);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) {
        png_write_row(png, pixels.data() + static_cast<std::ptrdiff_t>(y * side * 3));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

}  // namespace stock3d_import
