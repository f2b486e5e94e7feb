/*
 * A call spawns a marker entity that carries its own start time and length, and the system later
 * destroys it from those two values alone, so no separate timer is kept. Both sides use world time
 * and both leave a mirror world alone: the call returns an error there and the system does
 * nothing.
 */
#include "morva/morva-blocks/blocks/effects/live/telegraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-effects/effect_check.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// NaN takes the fallback, since `std::clamp` would pass it on. For the radius, 50 becomes 30, 0
// becomes 0.3 and a missing value becomes 3.
float clamped(std::optional<double> given, float fallback, float low, float high) {
    const float v = given ? static_cast<float>(*given) : fallback;
    return std::isnan(v) ? fallback : std::clamp(v, low, high);
}

// The telegraphs system's room, kept by the world so that a steady tick allocates nothing.
struct TelegraphScratch {
    std::vector<ScriptId> done;
};

}  // namespace

BlockCallResult telegraph_call(world::World& world, std::span<const Value> arguments) {
    if (world.mirror) return std::unexpected(effects_server_only("telegraph"));
    const EffectsContext* c = effects_context(world);
    if (!c || !c->transform) return Value::entity(std::nullopt);
    // A bad position is refused even when the limit is reached.
    const schema::Vec3 at = vec3_of(item_at(arguments, 0));
    if (!effects::finite_point(at))
        return std::unexpected(std::string("argument 1: the position is not finite"));
    const world::KindIndex kinds[] = {c->telegraph};
    // Reaching the limit is no error: the script gets an empty entity value and has to allow for
    // it.
    if (world::query_ids(world, kinds).size() >= max_telegraphs) return Value::entity(std::nullopt);
    TelegraphRecord marker;
    marker.radius = clamped(optional_number(arguments, 1), 3.0f, 0.3f, 30.0f);
    marker.started = world_seconds(world);
    marker.seconds = clamped(optional_number(arguments, 2), 1.5f, 0.1f, 30.0f);
    if (const Value* colour = optional_arg(arguments, 3); colour && colour->as_color())
        marker.color = *colour->as_color();
    // The marker's `Transform` holds its position alone; the spawn gives the rest their
    // defaults (no turn).
    ValueList placed(c->transform_position + 1);
    placed[c->transform_position] = Value::vec3(at);
    world::op::Spawn spawn;
    spawn.components.emplace_back(*c->transform, std::move(placed));
    spawn.components.emplace_back(c->telegraph, record_values(marker));
    auto made = world::apply_world_op(world, std::move(spawn));
    if (!made) return std::unexpected(made.error().message());
    return Value::entity(*made);
}

void telegraph_system(world::World& world) {
    if (world.mirror) return;
    const EffectsContext* c = effects_context(world);
    if (!c) return;
    const double now = world_seconds(world);
    // The markers to go are listed first: destroying one changes the holders.
    std::vector<ScriptId>& done = world.store.resource_or_insert<TelegraphScratch>().done;
    // Clearing keeps the vector's capacity from earlier ticks, which is what makes the reuse
    // worthwhile.
    done.clear();
    for (const auto& [id, entity] : world::holders_ascending(world, c->telegraph)) {
        const ValueList* values = world::component_values(world, id, c->telegraph);
        if (!values) continue;
        const double from = field_of(*values, &TelegraphRecord::started);
        const double length = field_of(*values, &TelegraphRecord::seconds);
        // A marker started at 10 s with a length of 1.5 s is listed from 11.85 s on: 10 + 1.5 +
        // 0.35.
        if (now >= from + length + telegraph_linger) done.push_back(id);
    }
    for (const ScriptId id : done) (void)world::apply_world_op(world, world::op::Destroy{id});
}

}  // namespace morva::blocks
