#include "morva/morva-blocks/blocks/effects/live/telegraph.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-effects/effect_check.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

float clamped(std::optional<double> given, float fallback, float low, float high) {
    const float v = given ? static_cast<float>(*given) : fallback;
    return std::isnan(v) ? fallback : std::clamp(v, low, high);
}

}  // namespace

BlockCallResult telegraph_call(world::World& world, std::span<const Value> arguments) {
    if (world.mirror) return std::unexpected(effects_server_only("telegraph"));
    const auto telegraph = world::kind_of(world, &EffectsContext::telegraph);
    const auto transform = world::kind_of(world, &EffectsContext::transform);
    if (!telegraph || !transform) return Value::entity(std::nullopt);
    // A bad position is refused even when the limit is reached.
    const schema::Vec3 at = vec3_of(item_at(arguments, 0));
    if (!effects::finite_point(at))
        return std::unexpected(std::string("argument 1: the position is not finite"));
    const world::KindIndex kinds[] = {*telegraph};
    if (world::query_ids(world, kinds).size() >= max_telegraphs) return Value::entity(std::nullopt);
    const float radius = clamped(optional_number(arguments, 1), 3.0f, 0.3f, 30.0f);
    const float seconds = clamped(optional_number(arguments, 2), 1.5f, 0.1f, 30.0f);
    schema::Rgb colour{1.0f, 0.12f, 0.1f};
    if (const Value* c = optional_arg(arguments, 3); c && c->as_color()) colour = *c->as_color();
    world::op::Spawn spawn;
    spawn.components.push_back(
        {*transform, {Value::vec3(at), Value::number(0), Value::rotation({0, 0, 0, 1})}});
    spawn.components.push_back({*telegraph,
                                {Value::number(radius), Value::number(world_seconds(world)),
                                 Value::number(seconds), Value::color(colour)}});
    auto made = world::apply_world_op(world, std::move(spawn));
    if (!made) return std::unexpected(made.error().message());
    return Value::entity(*made);
}

void telegraph_system(world::World& world) {
    if (world.mirror) return;
    const auto telegraph = world::kind_of(world, &EffectsContext::telegraph);
    if (!telegraph) return;
    const double now = world_seconds(world);
    const world::KindIndex kinds[] = {*telegraph};
    std::vector<ScriptId> done;
    for (ScriptId id : world::query_ids(world, kinds)) {
        const ValueList* values = world::component_values(world, id, *telegraph);
        if (!values) continue;
        const Value* started = item_at(*values, 1);
        const Value* seconds = item_at(*values, 2);
        const double from = started && started->as_float() ? *started->as_float() : 0.0;
        const double length = seconds && seconds->as_float() ? *seconds->as_float() : 1.5;
        if (now >= from + length + telegraph_linger) done.push_back(id);
    }
    for (ScriptId id : done) (void)world::apply_world_op(world, world::op::Destroy{id});
}

}  // namespace morva::blocks
