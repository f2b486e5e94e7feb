#include "lib/ecs/world.h"

#include <cstdio>
#include <cstdlib>

namespace ecs {

namespace detail {
void misuse(const char* what) {
    std::fprintf(stderr, "ecs: %s inside a query; queue it with Commands\n", what);
    std::abort();
}
}  // namespace detail

bool World::despawn(Entity entity) {
    if (!alive(entity)) return false;
    if (iterating_ > 0) detail::misuse("despawning an entity");
    for (auto& pool : pools_) pool->erase(entity);
    return entities_.release(entity);
}

}  // namespace ecs
