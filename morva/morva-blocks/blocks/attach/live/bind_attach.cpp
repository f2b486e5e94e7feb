// The attach block's behaviour: every tick after physics, each attached entity takes its pose
// from its target (chains of at most four links, which also bounds cycles), and attachments
// whose target is gone are dropped. Resting attachments write nothing.

#include <cmath>

#include "morva/morva-blocks/blocks/attach/attach_records.h"
#include "morva/morva-blocks/blocks/attach/reads/attach_context.h"
#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

constexpr int max_links = 4;

struct Pose {
    schema::Vec3 position;
    schema::Quat rotation;
};

// The entity's own `Transform` pose; none without it.
std::optional<Pose> own_pose(const world::World& world, ScriptId id) {
    const auto transform = world::transform_of(world, id);
    if (!transform) return std::nullopt;
    return Pose{transform->position, transform->rotation};
}

std::optional<Pose> attached_pose(const world::World& world, ScriptId id, int depth,
                                  const AttachContext& c) {
    if (depth < max_links) {
        if (const auto a = attached_of(world, id, c.attached)) {
            const auto parent = attached_pose(world, a->parent, depth + 1, c);
            if (!parent) return std::nullopt;
            const schema::Vec3 turned = rotation::rotate_vector(parent->rotation, a->offset);
            return Pose{
                {parent->position.x + turned.x, parent->position.y + turned.y,
                 parent->position.z + turned.z},
                rotation::normalise(rotation::rotation_compose(parent->rotation, a->rotation))};
        }
    }
    return own_pose(world, id);
}

// The ids the system visits (a world resource, so that a steady tick allocates nothing); the
// ids are kept first because the writes may take attachments away. Only the system uses it.
struct AttachScratch {
    std::vector<ScriptId> ids;
};

void attach_system(world::World& world) {
    const AttachContext* c = attach_context(world);
    if (!c || !c->transform) return;
    const world::KindIndex attached = c->attached, transform = *c->transform;
    std::vector<ScriptId>& ids = world.store.resource_or_insert<AttachScratch>().ids;
    ids.clear();
    for (const auto& holder : world::holders_ascending(world, attached)) {
        if (world::component_values(world, holder.first, attached)) ids.push_back(holder.first);
    }
    for (ScriptId id : ids) {
        if (attached_of(world, id, attached)) {
            const auto pose = attached_pose(world, id, 0, *c);
            if (!pose) continue;
            const auto now = world::transform_of(world, id);
            if (now && now->position == pose->position && now->rotation == pose->rotation) continue;
            (void)world::apply_world_op(
                world, world::op::SetField{id, transform,
                                           static_cast<std::uint16_t>(c->transform_position),
                                           Value::vec3(pose->position)});
            (void)world::apply_world_op(
                world, world::op::SetField{id, transform,
                                           static_cast<std::uint16_t>(c->transform_rotation),
                                           Value::rotation(pose->rotation)});
            continue;
        }
        const ValueList* values = world::component_values(world, id, attached);
        const auto to = values ? field_of(*values, &AttachedRecord::to) : std::nullopt;
        if (to && *to == id && world::has_component(world, id, transform)) continue;
        (void)world::apply_world_op(world, world::op::RemoveComponent{id, attached});
    }
}

}  // namespace

void bind_attach(BlockBinder& b) {
    b.context<AttachContext>(resolve_attach_context);
    b.system("attach", attach_system);
}

}  // namespace morva::blocks
