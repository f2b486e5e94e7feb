#pragma once
// Hands out entity slots. A freed slot is reused first-in first-out with its generation raised;
// a slot whose generation would wrap is retired for good, so a handle is never reissued.

#include <cstdint>
#include <deque>
#include <vector>

#include "lib/ecs/entity.h"

namespace ecs {

/// The slots of a `World`: which handles are alive and which slots are free.
class EntityAllocator {
  public:
    /// A new live entity.
    Entity allocate();
    /// Frees a live entity's slot; false when the handle is not alive.
    bool release(Entity entity);
    /// True when `entity` names the current occupant of a live slot.
    bool alive(Entity entity) const {
        return entity.index < slots_.size() && slots_[entity.index].alive &&
               slots_[entity.index].generation == entity.generation;
    }
    /// The live handle in slot `index`, if that slot is occupied.
    bool live_at(std::uint32_t index, Entity& out) const;
    /// Number of live entities.
    std::size_t live_count() const { return live_; }
    /// Number of slots ever made (live, free or retired).
    std::size_t slot_count() const { return slots_.size(); }

  private:
    struct Slot {
        // Generations start at 1 so that a default-built handle never names a live entity.
        std::uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace ecs
