#pragma once
// The accessory catalogue: 36 rows in a fixed order, each an id for an `Avatar` slot, its label,
// how it is unlocked (a starter row, a price, or a recruiter threshold) and the primitive shapes
// the client draws it from. Offsets and sizes are metres from the slot's anchor on the figure
// (y up, the figure faces -z); rotations are radians.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace morva::avatar {

/// The `Avatar` field an accessory goes into.
enum class AccessorySlot : std::uint8_t { hat = 0, face = 1, back = 2, feet = 3 };

/// How a row is unlocked.
struct AccessoryUnlock {
    enum class Kind : std::uint8_t { starter, priced, recruiter };
    Kind kind = Kind::starter;
    /// The price of a priced row.
    std::uint64_t price = 0;
    /// The recruiter tier a recruiter row needs.
    std::uint8_t threshold = 0;
};

/// A shape's colour: code 0 with its own sRGB colour, or 1 and 2 for the two colours the
/// wearer's look gives.
struct ShapePaint {
    std::uint8_t code = 0;
    std::array<std::uint8_t, 3> rgb{};
};

/// One primitive of an accessory.
struct AccessoryShape {
    ShapePaint paint;
    /// 0 box, 3 cylinder, 5 wedge, 6 cone, 7 torus, 8 sphere.
    std::uint32_t shape = 0;
    std::array<float, 3> offset{};
    std::array<float, 3> size{};
    std::array<float, 3> rotation{};
};

/// One catalogue row.
struct Accessory {
    AccessoryUnlock unlock;
    std::string_view id;
    std::string_view label;
    std::span<const AccessoryShape> shapes;
    AccessorySlot slot = AccessorySlot::hat;
};

/// The catalogue, in its fixed order.
extern const std::array<Accessory, 36> ACCESSORIES;

/// The row of that id, or null.
const Accessory* accessory_by_id(std::string_view id);

}  // namespace morva::avatar
