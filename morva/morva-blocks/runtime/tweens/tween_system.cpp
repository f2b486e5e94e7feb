/*
 * Applies tweens to the world in two ways that share `read_tween` and the sampling code.
 * `tween_system` writes poses through world operations at the current world time and removes
 * `once` tweens that have run their length. `tween_poses_at` changes nothing and returns poses for
 * a time the caller picks, also on a mirror world. Both find the component kinds through the
 * effects context and do nothing without it.
 */
#include "morva/morva-blocks/runtime/tweens/tween_system.h"

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

// The tweens system's room, kept by the world so that a steady tick allocates nothing: the
// tweening parts of this tick and the tween being posed.
struct TweenScratch {
    // Cleared and refilled on each run, which keeps the capacity already grown.
    std::vector<ScriptId> parts;
    TweenState tween;
};

}  // namespace

void tween_system(world::World& world) {
    if (world.mirror) return;
    const EffectsContext* c = effects_context(world);
    if (!c) return;
    TweenScratch& scratch = world.store.resource_or_insert<TweenScratch>();
    // The parts are listed first: ending a tween changes the holders.
    scratch.parts.clear();
    for (const auto& [id, entity] : world::holders_ascending(world, c->tween))
        scratch.parts.push_back(id);
    const double now = world::scene::world_time(world);
    const auto position_field = static_cast<std::uint16_t>(c->transform_position);
    const auto rotation_field = static_cast<std::uint16_t>(c->transform_rotation);
    for (const ScriptId id : scratch.parts) {
        const ValueList* values = world::component_values(world, id, c->tween);
        if (!values) continue;
        TweenState& tween = scratch.tween;
        // The values are decoded into the scratch state before the first edit, and `values` is not
        // used again after the edits below begin.
        read_tween(*values, tween);
        const TweenSample pose = sample_tween(tween, now);
        if (c->transform && (tween.moves() || !tween.path.empty())) {
            (void)world::apply_world_op(
                world,
                world::op::SetField{id, *c->transform, position_field, Value::vec3(pose.position)});
        }
        if (c->transform && tween.turn != TweenTurn::keep) {
            (void)world::apply_world_op(world,
                                        world::op::SetField{id, *c->transform, rotation_field,
                                                            Value::rotation(pose.rotation)});
        }
        // The end is checked after the pose is written, so the part is set to its final pose
        // before the tween goes. Started at 1 with 2 seconds, it ends at the first tick with world
        // time 3 or later.
        if (tween.mode == static_cast<std::uint8_t>(TweenMode::once) &&
            tween_passes(tween, now) >= 1.0) {
            (void)world::apply_world_op(world, world::op::RemoveComponent{id, c->tween});
            world::emit_event(world, &EffectsContext::tween_done, TweenDone{id});
        }
    }
}

std::vector<PartPose> tween_poses_at(const world::World& world, double time) {
    const EffectsContext* c = effects_context(world);
    if (!c || !c->transform) return {};
    std::vector<PartPose> poses;
    // One part serves the whole loop so that its path keeps its room; `read_tween` and the
    // assignments below overwrite every field.
    TweenedPart part;
    for (const auto& [id, stored] : world::holders_ascending(world, c->tween)) {
        const ValueList* values = world::component_values(world, id, c->tween);
        const auto entity = values ? world::entity_by_id(world, id) : std::nullopt;
        const world::Transform* t = entity ? world.store.get<world::Transform>(*entity) : nullptr;
        if (!t) continue;
        part.id = id;
        read_tween(*values, part.tween);
        part.position = t->position;
        part.rotation = t->rotation;
        // A `once` tween past its end still yields its final pose here, since nothing is removed.
        poses.push_back(tween_pose(part, time));
    }
    return poses;
}

}  // namespace morva::blocks
