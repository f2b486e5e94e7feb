#include <fmt/format.h>

#include <cmath>

#include "morva/morva-schema/field_type.h"

namespace morva::schema {

namespace {

// One linear channel to its sRGB byte, all in 32-bit arithmetic so that a colour read from
// "#rrggbb" writes out as the same text.
unsigned srgb_byte(float channel) {
    if (std::isnan(channel)) return 0;
    float c = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    float encoded = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    float scaled = std::round(encoded * 255.0f);
    if (!(scaled >= 0.0f)) scaled = 0.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    return static_cast<unsigned>(scaled);
}

}  // namespace

std::string color_to_hex(const Rgb& color) {
    return fmt::format("#{:02x}{:02x}{:02x}", srgb_byte(color.r), srgb_byte(color.g),
                       srgb_byte(color.b));
}

}  // namespace morva::schema
