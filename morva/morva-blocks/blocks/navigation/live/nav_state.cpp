/*
 * Converts between the navigation records kept as world components and the plain state structs the
 * block works with. A reader looks up its component through a `NavigationContext` member, converts
 * colours, points and kind numbers, and returns a copy; the matching writer converts back and sets
 * the whole record. Nothing is cached here, so an edit is a read, a change to the copy and a
 * write, and a change not written back is lost.
 */
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"

#include <algorithm>
#include <array>

#include "lib/base/assert.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

namespace {

std::array<float, 3> rgb(const schema::Rgb& c) { return {c.r, c.g, c.b}; }
schema::Rgb rgb(const std::array<float, 3>& c) { return {c[0], c[1], c[2]}; }

// 1 reads as objective and 2 as hidden; 0 or an unknown number such as 7 reads as poi. The writers
// store the enumerator's own value, so these numbers must stay in step with `NavigationKind`.
NavigationKind kind_of(std::uint16_t index) {
    if (index == 1) return NavigationKind::objective;
    if (index == 2) return NavigationKind::hidden;
    return NavigationKind::poi;
}

std::array<float, 3> point(const schema::Vec3& p) { return {p.x, p.y, p.z}; }
schema::Vec3 point(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

}  // namespace

const NavigationSettings& navigation_settings(const world::World& world) {
    // Static, so the returned reference outlives the call when there is no context to refer to.
    static const NavigationSettings defaults;
    const NavigationContext* c = navigation_context(world);
    return c ? c->settings : defaults;
}

std::vector<ScriptId> marker_ids(const world::World& world) {
    const auto kind = world::kind_of(world, &NavigationContext::marker);
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

std::optional<std::pair<MarkSpec, std::string>> marker_of(const world::World& world,
                                                          ScriptId entity) {
    std::optional<MarkerRecord> m =
        world::record<MarkerRecord>(world, entity, &NavigationContext::marker);
    if (!m) return std::nullopt;
    MarkSpec spec{std::move(m->icon), std::move(m->label), rgb(m->color), kind_of(m->kind)};
    return std::pair{std::move(spec), std::move(m->visible_to)};
}

bool put_marker(world::World& world, ScriptId entity, const MarkSpec& spec,
                const std::string& team) {
    // The record's fields run icon, colour, label, kind, team, while `MarkSpec` puts the label
    // before the colour; the initialiser follows the record.
    return world::set_record(world, entity, &NavigationContext::marker,
                             MarkerRecord{spec.icon, rgb(spec.color), spec.label,
                                          static_cast<std::uint16_t>(spec.kind), team});
}

PlayerMarksState player_marks_of(const world::World& world, ScriptId player) {
    PlayerMarksState state;
    const std::optional<PlayerMarksRecord> r =
        world::record<PlayerMarksRecord>(world, player, &NavigationContext::player_marks);
    if (!r) return state;
    // The lists are read item for item, so a mark's items share its index.
    for (std::size_t i = 0; i < r->entities.size(); ++i) {
        // An item without an id is skipped, but `i` still counts it: with entities {5, none, 9}
        // and icons {a, b, c}, entity 9 gets c.
        if (!r->entities[i]) continue;
        const auto item = [i](const auto& list, auto fallback) {
            return i < list.size() ? list[i] : fallback;
        };
        // A list shorter than `entities` gives an empty text, the default colour or kind 0 (poi).
        // Colours are handled apart from `item` because they need converting.
        state.marks.push_back({*r->entities[i],
                               {item(r->icons, std::string()), item(r->labels, std::string()),
                                i < r->colors.size() ? rgb(r->colors[i]) : default_mark_color,
                                kind_of(item(r->kinds, std::uint16_t{0}))}});
    }
    for (const std::optional<ScriptId>& id : r->revealed) {
        if (id) state.revealed.push_back(*id);
    }
    return state;
}

bool put_player_marks(world::World& world, ScriptId player, const PlayerMarksState& state) {
    // Callers must keep both lists within their limits beforehand; nothing is trimmed here.
    TOVLEN_ASSERT(state.marks.size() <= own_mark_limit && state.revealed.size() <= revealed_limit,
                  "a player's marks outgrew their limits");
    PlayerMarksRecord r;
    // Every list gets one item per mark, which keeps the lists aligned for `player_marks_of`.
    for (const OwnMark& mark : state.marks) {
        r.entities.emplace_back(mark.entity);
        r.icons.push_back(mark.spec.icon);
        r.colors.push_back(rgb(mark.spec.color));
        r.labels.push_back(mark.spec.label);
        r.kinds.push_back(static_cast<std::uint16_t>(mark.spec.kind));
    }
    r.revealed.assign(state.revealed.begin(), state.revealed.end());
    return world::set_record(world, player, &NavigationContext::player_marks, r);
}

std::optional<WaypointState> waypoint_of(const world::World& world, ScriptId player) {
    std::optional<WaypointRecord> r =
        world::record<WaypointRecord>(world, player, &NavigationContext::waypoint);
    if (!r) return std::nullopt;
    WaypointState state;
    state.label = std::move(r->label);
    state.icon = std::move(r->icon);
    state.trail.reserve(r->trail.size());
    for (const schema::Vec3& p : r->trail) state.trail.push_back(point(p));
    state.target = r->target;
    state.trail_at = r->trail_at;
    state.position = point(r->position);
    return state;
}

bool put_waypoint(world::World& world, ScriptId player, const WaypointState& state) {
    // The trail starts empty here because its points have to be converted one by one below.
    WaypointRecord r{point(state.position), state.target, state.label, state.icon, {},
                     state.trail_at};
    r.trail.reserve(state.trail.size());
    for (const auto& p : state.trail) r.trail.push_back(point(p));
    return world::set_record(world, player, &NavigationContext::waypoint, r);
}

void remove_waypoint(world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &NavigationContext::waypoint);
    // Without the kind in this world there is no component to remove.
    if (!kind) return;
    (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
}

}  // namespace morva::blocks
