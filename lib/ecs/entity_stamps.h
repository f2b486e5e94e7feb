#pragma once
// Per-entity change memory kept beside the component pools: a structure counter that moves
// whenever the entity gains or loses a component (or is spawned or despawned), and the change
// tick of the newest write to any of its components. Together they let a scan decide with one
// lookup whether anything of an entity changed since a tick, without visiting its components.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/ecs/entity.h"

namespace ecs {

/// What the store remembers of one entity slot's changes.
struct EntityStamp {
    /// Raised by one on every add or remove of a component, spawn and despawn; two equal
    /// values at two moments mean the component set did not change in between (wraps).
    std::uint32_t structure = 0;
    /// The change tick of the newest insert, mutable access, `mark_changed` or removal.
    Tick changed = 0;
};

/// The stamps of every entity slot of a `World`, indexed by slot, with the world's current
/// change tick (kept here so that a pool can stamp a removal, which carries no tick).
class EntityStamps {
  public:
    /// The world's current change tick (starts at 1).
    Tick now = 1;

    /// Notes a write to one of the slot's components at tick `now`.
    void touch(std::uint32_t index, Tick now) { at(index).changed = now; }
    /// Notes a change of the slot's component set at tick `now`.
    void restructure(std::uint32_t index, Tick now) {
        EntityStamp& s = at(index);
        ++s.structure;
        s.changed = now;
    }
    /// The slot's stamp; a slot never touched reads as zeros.
    EntityStamp get(std::uint32_t index) const {
        return index < slots_.size() ? slots_[index] : EntityStamp{};
    }

  private:
    EntityStamp& at(std::uint32_t index) {
        if (index >= slots_.size()) {
            slots_.resize(std::max<std::size_t>(std::size_t{index} + 1, slots_.size() * 2));
        }
        return slots_[index];
    }

    std::vector<EntityStamp> slots_;
};

}  // namespace ecs
