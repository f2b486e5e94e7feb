/*
 * Advances stored tweens by writing their sampled pose into `Transform`, and separately answers
 * what the poses are at a given time without changing the world. Both paths pick entities through
 * ids_holding and leave the curve to the tween reads. The engine reaches them through the function
 * table that add_tween_functions fills.
 */
#include "morva/morva-blocks/runtime/tween_system.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/runtime/tween_reads.h"
#include "morva/morva-world/block_runtime.h"
#include "morva/morva-world/command.h"
#include "morva/morva-world/entities.h"
#include "morva/morva-world/registry.h"

namespace morva::blocks {

namespace {

// The ids holding every named kind, ascending; none when the registry lacks one of them.
std::vector<ScriptId> ids_holding(const world::World& world,
                                  std::initializer_list<std::string_view> names) {
    std::vector<world::KindIndex> kinds;
    for (std::string_view name : names) {
        auto kind = world::component_by_name(world.registry, name);
        // One unknown name empties the result; querying the remaining kinds would return entities
        // that don't hold them all.
        if (!kind) return {};
        kinds.push_back(*kind);
    }
    return world::query_ids(world, kinds);
}

}  // namespace

// Seconds from the tick count: tick 90 at 60 Hz is 1.5. A rate of 0 counts as 1, which avoids
// dividing by zero.
double world_time(const world::World& world) {
    return static_cast<double>(world.tick) /
           static_cast<double>(std::max<std::uint32_t>(world.tick_hz, 1));
}

void tween_system(world::World& world) {
    if (world.mirror) return;
    const auto transform = world::component_by_name(world.registry, "Transform");
    const auto tween_kind = world::component_by_name(world.registry, "Tween");
    if (!tween_kind) return;
    const double now = world_time(world);
    // The ids are gathered before the loop, so removing `Tween` inside it doesn't disturb the
    // iteration.
    for (ScriptId id : ids_holding(world, {"Tween"})) {
        const std::optional<TweenState> tween = tween_of(world, id);
        if (!tween) continue;
        const TweenSample pose = sample_tween(*tween, now);
        // A path moves the part even without a target position. A tween that only turns leaves the
        // position field unwritten.
        if (transform && (tween->moves() || !tween->path.empty())) {
            (void)world::apply_world_op(
                world, world::op::SetField{id, *transform, 0, Value::vec3(pose.position)});
        }
        if (transform && tween->turn != TweenTurn::keep) {
            const schema::Quat q = pose.rotation;
            (void)world::apply_world_op(
                world, world::op::SetField{id, *transform, 2, Value::rotation(q.x, q.y, q.z, q.w)});
        }
        // A length that is not a number counts as the shortest, as the sampling reads it.
        const float seconds = std::isnan(tween->seconds) ? 0.05f : std::max(tween->seconds, 0.05f);
        const double passes = (now - tween->started) / seconds;
        // Started at 1.0 with 2 s, a tween reaches 1.0 passes at time 3.0. Its pose was written
        // above, before the component goes. Other modes repeat and are not ended here.
        if (tween->mode == 0 && passes >= 1.0) {
            (void)world::apply_world_op(world, world::op::RemoveComponent{id, *tween_kind});
            world::emit_block_event(world, "effects", "TweenDone", {Value::entity(id)});
        }
    }
}

std::vector<PartPose> tween_poses_at(const world::World& world, double time) {
    const auto transform = world::component_by_name(world.registry, "Transform");
    const auto tween = world::component_by_name(world.registry, "Tween");
    if (!transform || !tween) return {};
    std::vector<TweenedPart> parts;
    for (ScriptId id : ids_holding(world, {"Tween", "Transform"})) {
        auto tween_values = world::get_component(world, id, *tween);
        auto transform_values = world::get_component(world, id, *transform);
        if (!tween_values || !transform_values) continue;
        parts.push_back(TweenedPart{id, std::move(*tween_values), std::move(*transform_values)});
    }
    return tween_poses(parts, time);
}

void add_tween_functions(EngineFunctions& engine) {
    engine.tweens_system = tween_system;
    engine.tween_poses_at = tween_poses_at;
}

}  // namespace morva::blocks
