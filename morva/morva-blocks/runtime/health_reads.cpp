#include "morva/morva-blocks/runtime/health_reads.h"

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<double> health_now(const world::World& world, ScriptId id) {
    auto kind = world::component_by_name(world.registry, "Health");
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, id, *kind);
    if (!values) return std::nullopt;
    if (values->empty()) return 0.0;
    if (const double* d = (*values)[0].as_float()) return *d;
    if (const std::int64_t* i = (*values)[0].as_int()) return static_cast<double>(*i);
    return 0.0;
}

bool health_depleted(const world::World& world, ScriptId id) {
    const auto now = health_now(world, id);
    return now && *now <= 0;
}

}  // namespace morva::blocks
