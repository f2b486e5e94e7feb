#pragma once
// PNG decoding to RGBA and RGBA encoding on libpng. Decoding expands palettes and low bit
// depths to 8-bit samples, reduces 16-bit samples to 8 bits, adds an opaque alpha channel where
// there is none and widens grey to RGB; interlaced images are read whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "lib/base/function_ref.h"

namespace dravo::mcp_tools {

/// A decoded image: RGBA, four bytes a pixel, rows top to bottom.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

/// Decodes `bytes`; after the header `check_size(width, height)` may refuse the image with its
/// text. Failures: "not a PNG: {}", the size check's text, "too large to decode", "a damaged
/// PNG: {}", "an indexed PNG that did not expand".
std::variant<RgbaImage, std::string> decode_png(
    std::span<const std::uint8_t> bytes,
    base::FunctionRef<std::optional<std::string>(std::uint32_t, std::uint32_t)> check_size);

/// The image as an 8-bit RGBA PNG without ancillary chunks, or the encoder's text.
std::variant<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);

}  // namespace dravo::mcp_tools
