#include "lib/ecs/world.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ecs {

namespace detail {
void misuse(const char* what) {
    std::fprintf(stderr, "ecs: %s inside a query; queue it with Commands\n", what);
    std::abort();
}
}  // namespace detail

namespace {
// World ids count up from 1 across the process; only their distinctness matters.
std::atomic<std::uint64_t> next_world_id{1};
}  // namespace

World::World() : id_(next_world_id.fetch_add(1, std::memory_order_relaxed)) {}

bool World::despawn(Entity entity) {
    if (!alive(entity)) return false;
    if (iterating_ > 0) detail::misuse("despawning an entity");
    for (auto& pool : pools_) pool->erase(entity);
    stamps_->restructure(entity.index, stamps_->now);
    return entities_.release(entity);
}

}  // namespace ecs
