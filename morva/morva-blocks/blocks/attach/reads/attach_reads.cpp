/*
 * Turns an entity's `Attached` values into a parent, a rotation and an offset in the parent's
 * frame. `attached_of` first refuses unusable targets, then asks `mark_offset` for the named mark,
 * which tries `figure_mark` and falls back to the model a part shows. Nothing is cached or written
 * here, so a result reflects the target's model and size at the moment of the call.
 */
#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/attach/attach_records.h"
#include "morva/morva-blocks/blocks/attach/reads/attach_context.h"
#include "morva/morva-blocks/blocks/npcs/reads/npcs_context.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

namespace {

/// How far a standing figure's feet lie below its position (m): the character's capsule.
constexpr float figure_feet_depth = world::standing_half_height + world::character_radius;

}  // namespace

std::optional<schema::Vec3> figure_mark(const world::World& world, ScriptId figure,
                                        std::string_view mark) {
    const NpcsContext* npcs = npcs_context(world);
    if (!npcs) return std::nullopt;
    const ValueList* npc = world::component_values(world, figure, npcs->npc);
    if (!npc) return std::nullopt;
    const NpcKind* kind = npc_kind(world, field_of(*npc, &NpcRecord::kind));
    if (!kind || kind->model.empty()) return std::nullopt;
    const auto* model =
        world::scene::stock_model_by_id(world::scene::stock_library(world), kind->model);
    if (!model) return std::nullopt;
    const auto point = world::scene::model_mark(*model, mark);
    if (!point) return std::nullopt;
    // The model stands on the feet, not centred on the figure's position. With a model 0.9 m high
    // and feet 0.9 m below the position, this is 0.45 - 0.9 = -0.45, so a mark at middle height
    // sits 0.45 m under the position.
    const float height_offset = model->size.y * 0.5f - figure_feet_depth;
    return schema::Vec3{point->x, point->y + height_offset, point->z};
}

std::optional<schema::Vec3> mark_offset(const world::World& world, ScriptId target,
                                        std::string_view mark) {
    // Any miss in the figure reading, not just a target that is no NPC, falls through to the
    // part's model.
    if (auto point = figure_mark(world, target, mark)) return point;
    auto model_ref = world::scene::part_model_of(world, target);
    if (!model_ref) return std::nullopt;
    const auto* model =
        world::scene::stock_model_by_id(world::scene::stock_library(world), model_ref->name);
    if (!model) return std::nullopt;
    auto point = world::scene::model_mark(*model, mark);
    if (!point) return std::nullopt;
    const auto entity = world::entity_by_id(world, target);
    const world::Part* part = entity ? world.store.get<world::Part>(*entity) : nullptr;
    // Without a `Part` there is no size to stretch to, so the mark keeps the model's own scale.
    if (!part) return point;
    const schema::Vec3 size = part->size;
    auto scale = [](float p, float part_size, float model_size) {
        // The absolute value keeps a negative part size from mirroring the mark, and the floor of
        // 0.001 prevents division by zero for a flat model. A mark at 1 on a model 2 high, shown
        // by a part 4 high, lands at 1 * 4 / 2 = 2.
        return p * std::abs(part_size) / std::max(model_size, 0.001f);
    };
    return schema::Vec3{scale(point->x, size.x, model->size.x),
                        scale(point->y, size.y, model->size.y),
                        scale(point->z, size.z, model->size.z)};
}

std::optional<Attachment> attached_of(const world::World& world, ScriptId id) {
    const AttachContext* c = attach_context(world);
    if (!c) return std::nullopt;
    return attached_of(world, id, c->attached);
}

std::optional<Attachment> attached_of(const world::World& world, ScriptId id,
                                      world::KindIndex attached) {
    const ValueList* values = world::component_values(world, id, attached);
    if (!values) return std::nullopt;
    const std::optional<ScriptId> to = field_of(*values, &AttachedRecord::to);
    // Self-attachment reads as none here; `attach_system` tells it apart from a lost target and
    // keeps the component.
    if (!to || *to == id) return std::nullopt;
    const ScriptId parent = *to;
    if (!world::transform_of(world, parent)) return std::nullopt;
    Attachment a;
    a.parent = parent;
    schema::Vec3 mark_point;
    // A mark that cannot be found counts as zero, so the attachment still holds at its plain
    // offset.
    if (const std::string_view mark = field_of(*values, &AttachedRecord::mark); !mark.empty())
        mark_point = mark_offset(world, parent, mark).value_or(schema::Vec3{});
    // One non-finite component discards the whole offset, which then stays zero; the mark is still
    // added below.
    if (const schema::Vec3 o = field_of(*values, &AttachedRecord::offset);
        std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z)) {
        a.offset = o;
    }
    const schema::Quat q = field_of(*values, &AttachedRecord::rotation);
    a.rotation = rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(schema::Quat{});
    // Mark and offset are summed unturned in the parent's frame; `attached_pose` later turns the
    // sum by the parent's rotation, so the follower's own rotation never shifts its place.
    a.offset = {a.offset.x + mark_point.x, a.offset.y + mark_point.y, a.offset.z + mark_point.z};
    return a;
}

}  // namespace morva::blocks
