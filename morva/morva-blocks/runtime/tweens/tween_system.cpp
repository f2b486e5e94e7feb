#include "morva/morva-blocks/runtime/tweens/tween_system.h"

#include "morva/morva-blocks/runtime/tweens/effects_context.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

void tween_system(world::World& world) {
    if (world.mirror) return;
    const auto transform = world::kind_of(world, &EffectsContext::transform);
    const auto tween_kind = world::kind_of(world, &EffectsContext::tween);
    if (!tween_kind) return;
    const double now = world::scene::world_time(world);
    const world::KindIndex holding[] = {*tween_kind};
    for (ScriptId id : world::query_ids(world, holding)) {
        const std::optional<TweenState> tween = tween_of(world, id, *tween_kind);
        if (!tween) continue;
        const TweenSample pose = sample_tween(*tween, now);
        if (transform && (tween->moves() || !tween->path.empty())) {
            (void)world::apply_world_op(
                world, world::op::SetField{id, *transform, 0, Value::vec3(pose.position)});
        }
        if (transform && tween->turn != TweenTurn::keep) {
            const schema::Quat q = pose.rotation;
            (void)world::apply_world_op(
                world, world::op::SetField{id, *transform, 2, Value::rotation(q.x, q.y, q.z, q.w)});
        }
        if (tween->mode == static_cast<std::uint8_t>(TweenMode::once) &&
            tween_passes(*tween, now) >= 1.0) {
            (void)world::apply_world_op(world, world::op::RemoveComponent{id, *tween_kind});
            world::emit_event(world, &EffectsContext::tween_done, {Value::entity(id)});
        }
    }
}

std::vector<PartPose> tween_poses_at(const world::World& world, double time) {
    const auto transform = world::kind_of(world, &EffectsContext::transform);
    const auto tween = world::kind_of(world, &EffectsContext::tween);
    if (!transform || !tween) return {};
    std::vector<TweenedPart> parts;
    const world::KindIndex holding[] = {*tween, *transform};
    for (ScriptId id : world::query_ids(world, holding)) {
        auto tween_values = world::get_component(world, id, *tween);
        auto transform_values = world::get_component(world, id, *transform);
        if (!tween_values || !transform_values) continue;
        parts.push_back(TweenedPart{id, std::move(*tween_values), std::move(*transform_values)});
    }
    return tween_poses(parts, time);
}

}  // namespace morva::blocks
