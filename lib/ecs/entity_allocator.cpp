#include "lib/ecs/entity_allocator.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "lib/base/assert.h"

namespace ecs {

Entity EntityAllocator::allocate() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.front();
        free_.pop_front();
        TOVLEN_ASSERT(index < slots_.size() && !slots_[index].alive,
                      "the free list holds released slots only");
    } else {
        // The whole 32-bit index space would need tens of gigabytes of slot table; memory runs
        // out long before, which ends the program like any failed allocation.
        if (slots_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            std::fputs("ecs: entity index space exhausted\n", stderr);
            std::abort();
        }
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& slot = slots_[index];
    slot.alive = true;
    ++live_;
    return Entity{index, slot.generation};
}

bool EntityAllocator::release(Entity entity) {
    if (!alive(entity)) return false;
    Slot& slot = slots_[entity.index];
    slot.alive = false;
    --live_;
    if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return true;  // retired
    ++slot.generation;
    free_.push_back(entity.index);
    return true;
}

bool EntityAllocator::live_at(std::uint32_t index, Entity& out) const {
    if (index >= slots_.size() || !slots_[index].alive) return false;
    out = Entity{index, slots_[index].generation};
    return true;
}

}  // namespace ecs
