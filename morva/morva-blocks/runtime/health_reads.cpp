/*
 * Reads an entity's health as one number, keeping "has no health" apart from "health is zero", and
 * builds the depleted test on that difference.
 */
#include "morva/morva-blocks/runtime/health_reads.h"

#include "morva/morva-blocks/runtime/contexts/health_context.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::optional<double> health_now(const world::World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &HealthContext::health);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, id, *kind);
    if (!values) return std::nullopt;
    if (values->empty()) return 0.0;
    if (const double* d = (*values)[0].as_float()) return *d;
    if (const std::int64_t* i = (*values)[0].as_int()) return static_cast<double>(*i);
    return 0.0;
}

// An entity without the component is not depleted, but one whose first value is missing or not a
// number reads 0 and is.
bool health_depleted(const world::World& world, ScriptId id) {
    const auto now = health_now(world, id);
    return now && *now <= 0;
}

}  // namespace morva::blocks
