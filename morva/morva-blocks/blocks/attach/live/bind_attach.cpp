// The attach block's behaviour: every tick after physics, each attached entity takes its pose
// from its target (chains of at most four links, which also bounds cycles), and attachments
// whose target is gone are dropped. Resting attachments write nothing.

#include <cmath>

#include "morva/morva-blocks/runtime/contexts/attach_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/attach_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

constexpr int max_links = 4;

AttachContext resolve_attach_context(world::ContextResolver& r) {
    return {r.component("Attached"), r.kind("Transform")};
}

struct Pose {
    schema::Vec3 position;
    schema::Quat rotation;
};

// The entity's own `Transform` pose; none without it.
std::optional<Pose> own_pose(const world::World& world, ScriptId id, world::KindIndex transform) {
    const auto values = world::get_component(world, id, transform);
    if (!values) return std::nullopt;
    Pose p;
    p.position = vec3_of(item_at(*values, 0));
    if (values->size() >= 2) p.rotation = transform_rotation(*values);
    return p;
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
    return own_pose(world, id, *c.transform);
}

bool same(const Value* v, const schema::Vec3& p) {
    const schema::Vec3* q = v ? v->as_vec3() : nullptr;
    return q && q->x == p.x && q->y == p.y && q->z == p.z;
}

bool same(const Value* v, const schema::Quat& r) {
    const schema::Quat* q = v ? v->as_rotation() : nullptr;
    return q && q->x == r.x && q->y == r.y && q->z == r.z && q->w == r.w;
}

void attach_system(world::World& world) {
    const AttachContext* c = attach_context(world);
    if (!c || !c->transform) return;
    const world::KindIndex attached = c->attached, transform = *c->transform;
    const world::KindIndex kinds[] = {attached};
    for (ScriptId id : world::query_ids(world, kinds)) {
        if (attached_of(world, id, attached)) {
            const auto pose = attached_pose(world, id, 0, *c);
            if (!pose) continue;
            const auto now = world::get_component(world, id, transform).value_or(ValueList{});
            if (same(item_at(now, 0), pose->position) && same(item_at(now, 2), pose->rotation))
                continue;
            (void)world::apply_world_op(
                world, world::op::SetField{id, transform, 0, Value::vec3(pose->position)});
            (void)world::apply_world_op(
                world, world::op::SetField{id, transform, 2, Value::rotation(pose->rotation)});
            continue;
        }
        const ValueList* values = world::component_values(world, id, attached);
        const auto to = values ? entity_of(item_at(*values, 0)) : std::nullopt;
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
