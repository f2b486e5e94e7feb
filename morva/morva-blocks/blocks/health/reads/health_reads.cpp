#include "morva/morva-blocks/blocks/health/reads/health_reads.h"

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/reads/health_context.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::optional<double> health_now(const world::World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &HealthContext::health);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, id, *kind);
    if (!values) return std::nullopt;
    // A `current` that is missing or no number reads 0, not the record's default, so that a
    // broken component never reads as alive.
    static const std::size_t at = *HealthRecord::table().position_of(&HealthRecord::current);
    const Value* current = at < values->size() ? &(*values)[at] : nullptr;
    if (const double* d = current ? current->as_float() : nullptr) return *d;
    if (const std::int64_t* i = current ? current->as_int() : nullptr)
        return static_cast<double>(*i);
    return 0.0;
}

bool health_depleted(const world::World& world, ScriptId id) {
    const auto now = health_now(world, id);
    return now && *now <= 0;
}

}  // namespace morva::blocks
