/*
 * Packs a unit quaternion into 47 bits: a 2-bit index of the largest component, which is dropped,
 * then the other three as 15-bit signed fields. Unpacking rebuilds the dropped one from the unit
 * length, and the byte helpers carry the bits as six little-endian bytes.
 */
#include "dravo/dravo-net/wire_quat.h"

#include <bit>
#include <cmath>

namespace dravo::net {
namespace {

// Both constants are 32-bit floats and every step below is float arithmetic, so a client
// that follows the same steps gets the same bits.
constexpr float sqrt2 = 1.4142135f;
constexpr float scale = 16383.0f;

// Without the sign bit, float patterns order as integers by magnitude, with NaN above infinity.
std::uint32_t magnitude_bits(float value) {
    return std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
}

// Beside a larger component, none in a unit quaternion exceeds 1/sqrt2, so sqrt2 stretches the
// range to ±1. NaN becomes 0, and clamping precedes the cast, which is undefined out of range.
std::uint64_t kept_field(float c, float sign) {
    const float scaled = (c * (sign * sqrt2)) * scale;
    std::int32_t stored = 0;
    if (!std::isnan(scaled)) {
        const float rounded = std::round(scaled);
        stored = rounded > scale    ? 16383
                 : rounded < -scale ? -16383
                                    : static_cast<std::int32_t>(rounded);
    }
    return static_cast<std::uint64_t>(stored) & 0x7FFFu;
}

}  // namespace

std::uint64_t pack_rotation(float x, float y, float z, float w) {
    const float c[4] = {x, y, z, w};
    int dropped = 0;
    std::uint32_t best = magnitude_bits(x);
    for (int i = 1; i < 4; ++i) {
        // On a tie the later index wins: four equal components drop w.
        if (magnitude_bits(c[i]) >= best) {
            best = magnitude_bits(c[i]);
            dropped = i;
        }
    }
    // q and -q are the same rotation; flipping makes the dropped component non-negative, as the
    // square root restores it.
    const float sign = c[dropped] < 0.0f ? -1.0f : 1.0f;
    std::uint64_t bits = static_cast<std::uint64_t>(dropped);
    int shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == dropped) continue;
        bits |= kept_field(c[i], sign) << shift;
        shift += 15;
    }
    return bits;
}

morva::schema::Quat unpack_rotation(std::uint64_t bits) {
    const int dropped = static_cast<int>(bits & 3);
    std::int32_t kept[3];
    for (int k = 0; k < 3; ++k) {
        const auto field = static_cast<std::int32_t>((bits >> (15 * k + 2)) & 0x7FFF);
        // Sign-extends 15 bits: 0x7FFF becomes 0x3FFF, then -1.
        kept[k] = (field ^ 0x4000) - 0x4000;
    }
    // The same steps on every component, the dropped one starting at 0, chosen by selects
    // rather than an indexed store so that everything stays in registers.
    const auto component = [&](int i) {
        const std::int32_t field = i < dropped ? kept[i] : i == dropped ? 0 : kept[i - 1];
        return static_cast<float>(field) / scale / sqrt2;
    };
    float x = component(0);
    float y = component(1);
    float z = component(2);
    float w = component(3);
    // Rounding can push the sum past 1; the clamp below keeps the root from giving NaN.
    const float rest = 1.0f - (((x * x + y * y) + z * z) + w * w);
    const float restored = std::sqrt(rest > 0.0f ? rest : 0.0f);
    x = dropped == 0 ? restored : x;
    y = dropped == 1 ? restored : y;
    z = dropped == 2 ? restored : z;
    w = dropped == 3 ? restored : w;
    const float length = std::sqrt(((x * x + y * y) + z * z) + w * w);
    return {x / length, y / length, z / length, w / length};
}

std::array<std::uint8_t, 6> rotation_bytes(std::uint64_t bits) {
    std::array<std::uint8_t, 6> out{};
    for (int i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return out;
}

std::uint64_t rotation_bits(const std::array<std::uint8_t, 6>& bytes) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
    return bits;
}

}  // namespace dravo::net
