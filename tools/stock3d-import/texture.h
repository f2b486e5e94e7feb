#pragma once
// The tileable textures of the stock materials: 64 x 64 RGB PNG images drawn from a pattern
// name around the material's average colour, so that their mean is that colour.

#include <expected>
#include <string>
#include <string_view>

namespace stock3d_import {

/// The PNG bytes of one material's texture; fails on an unknown pattern or colour.
std::expected<std::string, std::string> texture_png(std::string_view pattern,
                                                    std::string_view average);

}  // namespace stock3d_import
