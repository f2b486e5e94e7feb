#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"

#include <cmath>

#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/camera/requests.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

namespace {

using schema::Quat;
using schema::Vec3;

constexpr float reach = 8.0f;        // m
constexpr float farthest = 1000.0f;  // m

// Whether the entity holds the kind; false without the kind.
bool holds(const world::World& world, ScriptId id, std::optional<world::KindIndex> kind) {
    return kind && world::has_component(world, id, *kind);
}

Quat conj(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

std::optional<Vec3> unit(Vec3 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    return Vec3{d.x / len, d.y / len, d.z / len};
}

}  // namespace

DragContext resolve_drag_context(world::ContextResolver& r) {
    DragContext c;
    c.settings = r.settings(drag_settings_table());
    c.draggable = r.component("Draggable");
    c.drop_target = r.component("DropTarget");
    c.lifted = r.component("Lifted");
    c.free_camera = r.kind("FreeCamera");
    c.npc = r.kind("Npc");
    c.picked_up = r.event("PickedUp");
    c.over = r.event("Over");
    c.dropped = r.event("Dropped");
    c.cancelled = r.event("Cancelled");
    return c;
}

bool drag_in_play(const world::World& world) {
    const DragContext* c = drag_context(world);
    return c && c->settings.play;
}

bool drags_in_play_view(const world::World& world, ScriptId player) {
    const DragContext* c = drag_context(world);
    if (c && holds(world, player, c->free_camera)) return false;
    return world::camera_mode(world, player).first <= 2;
}

std::optional<PickBox> pick_box(const world::World& world, ScriptId entity) {
    const auto e = world::entity_by_id(world, entity);
    const world::Transform* t = e ? world.store.get<world::Transform>(*e) : nullptr;
    if (!t) return std::nullopt;
    const Vec3 position = t->position;
    const Quat& q = t->rotation;
    const Quat turn = rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(Quat{});
    if (const world::Part* part = world.store.get<world::Part>(*e)) {
        const Vec3 size = part->size;
        return PickBox{
            turn, position, {std::abs(size.x) / 2, std::abs(size.y) / 2, std::abs(size.z) / 2}};
    }
    // A figure without a part: an upright box of 1.2 x 1.8 x 1.2 m standing on its position,
    // or centred on it for players and NPCs, whose position is mid-body.
    const DragContext* c = drag_context(world);
    const bool mid_body =
        world.store.get<world::Player>(*e) != nullptr || (c && holds(world, entity, c->npc));
    return PickBox{
        {}, {position.x, position.y + (mid_body ? 0.0f : 0.9f), position.z}, {0.6f, 0.9f, 0.6f}};
}

std::optional<float> ray_box_hit(Vec3 origin, Vec3 direction, const PickBox& box) {
    const Quat inv = conj(box.rotation);
    const Vec3 o = rotation::rotate_vector(inv, origin - box.centre);
    const Vec3 d = rotation::rotate_vector(inv, direction);
    float enter = 0.0f, leave = farthest;
    const float os[] = {o.x, o.y, o.z}, ds[] = {d.x, d.y, d.z},
                hs[] = {box.half.x, box.half.y, box.half.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(ds[axis]) < 0.000001f) {
            if (os[axis] < -hs[axis] || os[axis] > hs[axis]) return std::nullopt;
            continue;
        }
        const float a = (-hs[axis] - os[axis]) / ds[axis], b = (hs[axis] - os[axis]) / ds[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
        if (enter > leave) return std::nullopt;
    }
    if (!(enter <= leave)) return std::nullopt;  // NaN
    return enter;
}

bool within_drag_reach(const world::World& world, ScriptId player, ScriptId entity) {
    if (!drags_in_play_view(world, player)) return true;
    auto t = world::transform_of(world, player);
    auto box = pick_box(world, entity);
    if (!t || !box) return false;
    const Vec3 local = rotation::rotate_vector(conj(box->rotation), t->position - box->centre);
    auto out = [](float c, float h) { return std::max(std::abs(c) - h, 0.0f); };
    const float dx = out(local.x, box->half.x), dy = out(local.y, box->half.y),
                dz = out(local.z, box->half.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= reach;
}

std::optional<std::string> draggable_kind(const world::World& world, ScriptId entity) {
    const DragContext* c = drag_context(world);
    if (!c) return std::nullopt;
    const ValueList* values = world::component_values(world, entity, c->draggable);
    if (!values) return std::nullopt;
    return std::string(field_of(*values, &DraggableRecord::kind));
}

bool drop_target_accepts(const world::World& world, ScriptId entity, std::string_view kind) {
    const DragContext* c = drag_context(world);
    if (!c) return false;
    const ValueList* values = world::component_values(world, entity, c->drop_target);
    if (!values) return false;
    const std::span<const Value> accepts = field_of(*values, &DropTargetRecord::accepts);
    if (accepts.empty()) return true;
    for (const Value& v : accepts) {
        if (const std::string* s = v.as_str(); s && *s == kind) return true;
    }
    return false;
}

namespace {

// The nearest entity holding the kind that the ray hits and `keep` allows, the first in id
// order on equal distances.
template <class Keep>
std::optional<ScriptId> nearest_hit(const world::World& world, world::KindIndex kind, Vec3 origin,
                                    Vec3 direction, Keep keep) {
    auto dir = unit(direction);
    if (!dir) return std::nullopt;
    std::optional<ScriptId> best;
    float best_distance = 0;
    for (const auto& holder : world::holders_ascending(world, kind)) {
        const ScriptId id = holder.first;
        if (!world::component_values(world, id, kind) || !keep(id)) continue;
        auto box = pick_box(world, id);
        if (!box) continue;
        auto hit = ray_box_hit(origin, *dir, *box);
        if (hit && (!best || *hit < best_distance)) {
            best = id;
            best_distance = *hit;
        }
    }
    return best;
}

}  // namespace

std::optional<ScriptId> pick_draggable(const world::World& world, ScriptId player, Vec3 origin,
                                       Vec3 direction) {
    const DragContext* c = drag_context(world);
    if (!c) return std::nullopt;
    return nearest_hit(world, c->draggable, origin, direction, [&](ScriptId id) {
        return id != player && within_drag_reach(world, player, id);
    });
}

std::optional<ScriptId> pick_drop_target(const world::World& world, ScriptId player, ScriptId held,
                                         Vec3 origin, Vec3 direction) {
    const DragContext* c = drag_context(world);
    auto kind = draggable_kind(world, held);
    if (!c || !kind) return std::nullopt;
    return nearest_hit(world, c->drop_target, origin, direction, [&](ScriptId id) {
        return id != held && id != player && drop_target_accepts(world, id, *kind) &&
               within_drag_reach(world, player, id);
    });
}

std::optional<dravo::net::UiReply> check_world_drop(world::World& world, ScriptId player,
                                                    dravo::net::UiReply reply) {
    namespace net = dravo::net;
    auto* panel = std::get_if<net::ui_reply::Panel>(&reply);
    auto* drop = panel ? std::get_if<net::panel_event::DropWorld>(&panel->event) : nullptr;
    if (!drop) return reply;
    const Vec3 point{static_cast<float>(drop->point.x) / 1000,
                     static_cast<float>(drop->point.y) / 1000,
                     static_cast<float>(drop->point.z) / 1000};
    if (!drag_context(world)) return std::nullopt;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return std::nullopt;
    if (world::player_mode(world, player) == world::PlayerMode::Spectating) return std::nullopt;
    const bool play_view = drags_in_play_view(world, player);
    if (play_view && !drag_in_play(world)) return std::nullopt;
    if (play_view) {
        const auto t = world::transform_of(world, player);
        if (!t) return std::nullopt;
        const Vec3 d = point - t->position;
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) return std::nullopt;
    }
    const auto [is_player, key] = world::is_player(world, player);
    if (!is_player) return std::nullopt;
    if (drop->entity) {
        const ScriptId e = *drop->entity;
        if (e == player || !world::entity_exists(world, e) || !world::same_phase(world, key, e) ||
            !within_drag_reach(world, player, e))
            drop->entity.reset();
    }
    return reply;
}

}  // namespace morva::blocks
