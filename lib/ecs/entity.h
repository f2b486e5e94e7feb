#pragma once
// Entity handles: a slot index with the generation of its current occupant, so that a handle
// kept past its entity's despawn never names the slot's next occupant.

#include <compare>
#include <cstdint>
#include <functional>

namespace ecs {

/// One entity of a `World`: slot index and generation. Handles order by index, then generation.
struct Entity {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    /// The handle as one 64-bit number (generation in the high half), for maps and hashing.
    std::uint64_t bits() const { return (std::uint64_t{generation} << 32) | index; }

    friend bool operator==(Entity a, Entity b) { return a.bits() == b.bits(); }
    friend auto operator<=>(const Entity&, const Entity&) = default;
};

/// A change tick of a `World`: writes are stamped with the tick current at the time.
using Tick = std::uint32_t;

}  // namespace ecs

template <>
struct std::hash<ecs::Entity> {
    std::size_t operator()(const ecs::Entity& e) const noexcept {
        return std::hash<std::uint64_t>{}(e.bits());
    }
};
