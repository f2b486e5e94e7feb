#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"

#include <algorithm>
#include <array>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::array<float, 3> color_or(const Value* value, std::array<float, 3> fallback) {
    if (!value || !value->as_color()) return fallback;
    const schema::Rgb& c = *value->as_color();
    return {c.r, c.g, c.b};
}

NavigationKind kind_of(const Value* value) {
    const auto index = enum_of(value);
    if (index == 1) return NavigationKind::objective;
    if (index == 2) return NavigationKind::hidden;
    return NavigationKind::poi;
}

const Value* list_item(std::span<const Value> values, std::size_t field, std::size_t i) {
    const Value* list = item_at(values, field);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, i) : nullptr;
}

std::vector<ScriptId> entity_items(const Value* value) {
    std::vector<ScriptId> ids;
    const ValueList* items = value ? value->as_list() : nullptr;
    if (!items) return ids;
    for (const Value& item : *items) {
        if (auto id = entity_of(&item)) ids.push_back(*id);
    }
    return ids;
}

Value color_value(const std::array<float, 3>& c) {
    return Value::color(schema::Rgb{c[0], c[1], c[2]});
}

Value point_value(const std::array<float, 3>& p) { return Value::vec3(p[0], p[1], p[2]); }

}  // namespace

NavigationSettings navigation_settings(const world::World& world) {
    const NavigationContext* c = navigation_context(world);
    return c ? c->settings : read_navigation_settings({});
}

bool put_navigation_component(world::World& world, ScriptId entity,
                              world::KindIndex NavigationContext::*kind, ValueList values) {
    const auto k = world::kind_of(world, kind);
    if (!k) return false;
    return world::apply_world_op(world, world::op::SetComponent{entity, *k, std::move(values)})
        .has_value();
}

std::vector<ScriptId> marker_ids(const world::World& world) {
    const auto kind = world::kind_of(world, &NavigationContext::marker);
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

std::optional<std::pair<MarkSpec, std::string>> marker_of(const world::World& world,
                                                          ScriptId entity) {
    const auto kind = world::kind_of(world, &NavigationContext::marker);
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, entity, *kind);
    if (!values) return std::nullopt;
    const std::span<const Value> v(*values);
    MarkSpec spec{std::string(text_of(item_at(v, 0))), std::string(text_of(item_at(v, 2))),
                  color_or(item_at(v, 1), default_mark_color), kind_of(item_at(v, 3))};
    return std::pair{std::move(spec), std::string(text_of(item_at(v, 4)))};
}

PlayerMarksState player_marks_of(const world::World& world, ScriptId player) {
    PlayerMarksState state;
    const auto kind = world::kind_of(world, &NavigationContext::player_marks);
    if (!kind) return state;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return state;
    const std::span<const Value> v(*values);
    const ValueList* entities = item_at(v, 0) ? item_at(v, 0)->as_list() : nullptr;
    if (entities) {
        for (std::size_t i = 0; i < entities->size(); ++i) {
            const auto id = entity_of(&(*entities)[i]);
            if (!id) continue;
            state.marks.push_back(
                {*id,
                 {std::string(text_of(list_item(v, 1, i))),
                  std::string(text_of(list_item(v, 3, i))),
                  color_or(list_item(v, 2, i), default_mark_color), kind_of(list_item(v, 4, i))}});
        }
    }
    state.revealed = entity_items(item_at(v, 5));
    return state;
}

bool put_player_marks(world::World& world, ScriptId player, const PlayerMarksState& state) {
    ValueList entities, icons, colors, labels, kinds, revealed;
    for (const OwnMark& mark : state.marks) {
        entities.push_back(Value::entity(mark.entity));
        icons.push_back(Value::string(mark.spec.icon));
        colors.push_back(color_value(mark.spec.color));
        labels.push_back(Value::string(mark.spec.label));
        kinds.push_back(Value::enumeration(static_cast<std::uint16_t>(mark.spec.kind)));
    }
    for (ScriptId id : state.revealed) revealed.push_back(Value::entity(id));
    return put_navigation_component(
        world, player, &NavigationContext::player_marks,
        {Value::list(std::move(entities)), Value::list(std::move(icons)),
         Value::list(std::move(colors)), Value::list(std::move(labels)),
         Value::list(std::move(kinds)), Value::list(std::move(revealed))});
}

std::optional<WaypointState> waypoint_of(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &NavigationContext::waypoint);
    if (!kind) return std::nullopt;
    // Read in place where the world keeps the values so; else from a copy.
    std::optional<ValueList> copy;
    const ValueList* values = world::component_values(world, player, *kind);
    if (!values && (copy = world::get_component(world, player, *kind))) values = &*copy;
    if (!values) return std::nullopt;
    const std::span<const Value> v(*values);
    WaypointState state;
    if (const Value* at = item_at(v, 0); at && at->as_vec3()) {
        const schema::Vec3& p = *at->as_vec3();
        state.position = {p.x, p.y, p.z};
    }
    state.target = entity_of(item_at(v, 1));
    state.label = text_of(item_at(v, 2));
    state.icon = text_of(item_at(v, 3));
    if (const Value* trail = item_at(v, 4); trail && trail->as_list()) {
        for (const Value& item : *trail->as_list()) {
            if (const schema::Vec3* p = item.as_vec3()) state.trail.push_back({p->x, p->y, p->z});
        }
    }
    if (const Value* at = item_at(v, 5); at && at->as_float()) state.trail_at = *at->as_float();
    return state;
}

bool put_waypoint(world::World& world, ScriptId player, const WaypointState& state) {
    ValueList trail;
    for (const auto& p : state.trail) trail.push_back(point_value(p));
    return put_navigation_component(
        world, player, &NavigationContext::waypoint,
        {point_value(state.position), Value::entity(state.target), Value::string(state.label),
         Value::string(state.icon), Value::list(std::move(trail)), Value::number(state.trail_at)});
}

void remove_waypoint(world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &NavigationContext::waypoint);
    if (!kind) return;
    (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
}

}  // namespace morva::blocks
