#include "dravo/dravo-net/values/wire_quat.h"

#include <bit>
#include <cmath>

namespace dravo::net {
namespace {

// Both constants are 32-bit floats and every step below is float arithmetic, so a client
// that follows the same steps gets the same bits.
constexpr float sqrt2 = 1.4142135f;
constexpr float scale = 16383.0f;

std::uint32_t magnitude_bits(float value) {
    return std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
}

std::uint64_t kept_field(float c, float sign) {
    const float scaled = (c * (sign * sqrt2)) * scale;
    if (std::isnan(scaled)) return 0;
    // Rounding half away from zero and clamping to the stored range commute (both keep the
    // order), so the clamp comes first and the rounding works on a magnitude below 2^14: its
    // whole part converts exactly and the fraction left is exact too.
    const float clamped = scaled > scale ? scale : scaled < -scale ? -scale : scaled;
    const float magnitude = std::fabs(clamped);
    auto stored = static_cast<std::int32_t>(magnitude);
    if (magnitude - static_cast<float>(stored) >= 0.5f) ++stored;
    if (clamped < 0.0f) stored = -stored;
    return static_cast<std::uint64_t>(stored) & 0x7FFFu;
}

}  // namespace

std::uint64_t pack_rotation(float x, float y, float z, float w) {
    const float c[4] = {x, y, z, w};
    int dropped = 0;
    std::uint32_t best = magnitude_bits(x);
    for (int i = 1; i < 4; ++i) {
        if (magnitude_bits(c[i]) >= best) {
            best = magnitude_bits(c[i]);
            dropped = i;
        }
    }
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

namespace {

/// The float just above 1; its square root rounds to 1.
constexpr float one_and_an_ulp = 1.0f + 0x1p-23f;

/// The value of a kept field of magnitude 0 to 16384: the field as a float divided by the
/// scale, then by sqrt(2). Division rounds the same way either side of 0, so a negative field
/// is the negated value of its magnitude; the table spares two dependent divisions per field.
struct KeptValues {
    float of[16385];
};

const KeptValues& kept_values() {
    static const KeptValues table = [] {
        KeptValues t{};
        for (int i = 0; i <= 16384; ++i) t.of[i] = static_cast<float>(i) / scale / sqrt2;
        return t;
    }();
    return table;
}

float kept_value(const KeptValues& table, std::uint64_t bits, int k) {
    const auto field = static_cast<std::int32_t>((bits >> (15 * k + 2)) & 0x7FFF);
    const std::int32_t value = (field ^ 0x4000) - 0x4000;
    const float magnitude = table.of[value < 0 ? -value : value];
    return value < 0 ? -magnitude : magnitude;
}

}  // namespace

morva::schema::Quat unpack_rotation(std::uint64_t bits) {
    const KeptValues& table = kept_values();
    const int dropped = static_cast<int>(bits & 3);
    const float a = kept_value(table, bits, 0);
    const float b = kept_value(table, bits, 1);
    const float c = kept_value(table, bits, 2);
    // The dropped component counts as 0 in the first sum, and adding a square of 0 changes no
    // sum: the kept squares alone, in order, give the same bits.
    const float rest = 1.0f - ((a * a + b * b) + c * c);
    const float restored = std::sqrt(rest > 0.0f ? rest : 0.0f);
    // The restored component goes in at the dropped index, chosen by selects rather than an
    // indexed store so that everything stays in registers.
    float x = dropped == 0 ? restored : a;
    float y = dropped == 0 ? a : dropped == 1 ? restored : b;
    float z = dropped <= 1 ? b : dropped == 2 ? restored : c;
    float w = dropped <= 2 ? c : restored;
    const float squares = ((x * x + y * y) + z * z) + w * w;
    // Restored from the others, the four squares mostly add up to 1 or the float just above,
    // whose square root is 1: dividing by it changes nothing, so the second root and the
    // divisions at the end of the chain are skipped for them (about four in five rotations).
    if (squares == 1.0f || squares == one_and_an_ulp) return {x, y, z, w};
    const float length = std::sqrt(squares);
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
