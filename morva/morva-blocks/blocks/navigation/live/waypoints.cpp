/*
 * Sets, clears and follows the one waypoint a player can have, whether it comes from a block call
 * or from a tap on the map. Both ways of setting end in `set_waypoint`, which stores the state on
 * the player and emits the events. `arrive_step` then works from the stored record: it removes the
 * waypoint on arrival, or else brings the target's position and the trail up to date once the last
 * refresh is old enough. A negative refresh time marks a waypoint that has not been refreshed yet,
 * so a new one gets its trail on the next step.
 */
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// How far from the goal the path search may look for ground to end on. A goal with none within
// this radius gets an empty trail.
constexpr float walkable_radius = 4.0f;

using Point = std::array<float, 3>;

std::optional<Point> position(const world::World& world, ScriptId id) {
    const auto p = world::position_of(world, id);
    if (!p) return std::nullopt;
    return Point{p->x, p->y, p->z};
}

void emit_waypoint_event(world::World& world, world::EventHandle NavigationContext::*event,
                         ScriptId player, const std::string& label) {
    world::emit_event(world, event, WaypointEvent{player, label});
}

Value point_value(const Point& p) { return Value::vec3(p[0], p[1], p[2]); }

// Gives none for any value that is not a vector, which lets `trail_to` skip such items in a path.
std::optional<Point> point_of(const Value& value) {
    const schema::Vec3* v = value.as_vec3();
    if (!v) return std::nullopt;
    return Point{v->x, v->y, v->z};
}

// The joined players of the `arrive` tick, kept from tick to tick (a world resource), so that a
// steady tick allocates nothing.
struct ArriveScratch {
    std::vector<ScriptId> players;
};

// The npcs block's path functions, found once per run.
struct PathCalls {
    // Either handle may be empty, and `trail_to` then gives an empty trail.
    std::optional<world::BlockFunctionHandle> find_path;
    std::optional<world::BlockFunctionHandle> nearest;
};

PathCalls path_calls(const world::World& world) {
    PathCalls calls;
    if (const NavigationContext* c = navigation_context(world)) {
        calls.find_path = c->find_npc_path;
        calls.nearest = c->nearest_walkable_point;
    }
    return calls;
}

// The trail from the feet to the goal; none when the searches of this tick are used up.
std::optional<std::vector<Point>> trail_to(world::World& world, const PathCalls& calls, Point from,
                                           Point feet, Point goal) {
    // An empty trail is an answer and gets stamped by the caller. Only the empty optional below
    // asks for another try on the next step.
    std::vector<Point> trail;
    if (!calls.nearest) return trail;
    const std::array near_args{point_value(goal), Value::number(walkable_radius)};
    // The goal is first moved to walkable ground, because the path has to end there. The result is
    // checked twice: for a failed call and for a call that found nothing.
    const auto near = world::call_block_function(world, *calls.nearest, near_args);
    const auto walkable = near && *near ? point_of(**near) : std::nullopt;
    if (!walkable || !calls.find_path) return trail;
    const std::array path_args{point_value(from), point_value(*walkable), Value::boolean(true)};
    const auto path = world::call_block_function(world, *calls.find_path, path_args);
    if (!path) return trail;
    if (!*path) return std::nullopt;  // the searches of this tick are used up
    const ValueList* points = (*path)->as_list();
    if (!points) return trail;
    // The feet count towards the limit, so of a path of 100 points only the first 63 are kept when
    // the limit is 64.
    trail.push_back(feet);
    for (const Value& item : *points) {
        if (trail.size() >= trail_limit) break;
        if (auto p = point_of(item)) trail.push_back(*p);
    }
    return trail;
}

}  // namespace

bool set_waypoint(world::World& world, ScriptId player, const WaypointState& state) {
    // The old waypoint is read before the write replaces it, as its label is needed for the
    // cleared event. If the write fails, no event is sent.
    const auto current = waypoint_of(world, player);
    if (!put_waypoint(world, player, state)) return false;
    if (current)
        emit_waypoint_event(world, &NavigationContext::waypoint_cleared, player, current->label);
    emit_waypoint_event(world, &NavigationContext::waypoint_set, player, state.label);
    return true;
}

BlockCallResult waypoint_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // Optional arguments arrive as lists. A missing argument, one that is not a list and an empty
    // list all count as not given.
    const auto first = [&](std::size_t at) -> const Value* {
        const Value* given = item_at(args, at);
        return given && given->as_list() ? optional_item(*given) : nullptr;
    };
    WaypointState state;
    // The entity is tried before the point, so a call that gives both follows the entity. Its
    // position is stored as well, to fall back on when the entity is gone.
    if (const auto entity = entity_of(first(1))) {
        const auto at = position(world, *entity);
        if (!at) return std::unexpected(std::string("waypoint: the entity has no Transform"));
        state.position = *at;
        state.target = *entity;
    } else if (const Value* p = first(2); p && p->as_vec3()) {
        state.position = *point_of(*p);
    } else {
        return std::unexpected(std::string("waypoint: expected an entity or a Vector3"));
    }
    state.label = arg_text(args, 3);
    state.icon = arg_text(args, 4);
    return Value::boolean(set_waypoint(world, *player, state));
}

BlockCallResult clear_waypoint_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // The state is copied before the removal, since the event still needs its label.
    const auto current = waypoint_of(world, *player);
    if (!current) return Value::boolean(false);
    remove_waypoint(world, *player);
    emit_waypoint_event(world, &NavigationContext::waypoint_cleared, *player, current->label);
    return Value::boolean(true);
}

bool pick_map_place(world::World& world, ScriptId player, ScriptId tapped) {
    const auto view = gather_view(world, player);
    if (!view) return false;
    // The tap is checked against the player's own view, so only a place she is shown can be
    // picked. Objectives, teammates and enemies have other mark classes and are refused.
    const auto mark = std::find_if(view->marks.begin(), view->marks.end(), [&](const auto& m) {
        return m.entity == tapped && m.mark_class == MarkClass::place;
    });
    if (mark == view->marks.end()) return false;
    const auto at = position(world, tapped);
    if (!at) return false;
    WaypointState state;
    state.label = mark->label;
    state.icon = mark->icon;
    state.target = tapped;
    state.position = *at;
    return set_waypoint(world, player, state);
}

namespace {

// Arrival at a waypoint that follows `target` (none: a fixed point) and was written at `position`.
bool arrived_at(const world::World& world, std::optional<ScriptId> target, Point written,
                Point at) {
    const Point feet{at[0], at[1] - feet_drop, at[2]};
    if (target) {
        // For a part the distance is taken to the surface of its box, in the part's own axes. With
        // a half length of 5, feet at 7.5 along the part are 2.5 m away, and feet inside the box
        // are at 0.
        if (const auto local = part_local_point(world, *target, feet)) {
            float d[3];
            for (std::size_t i = 0; i < 3; ++i)
                d[i] = std::max(std::fabs(local->point[i]) - local->half[i], 0.0f);
            return std::hypot(d[0], d[2]) <= arrival_distance && d[1] <= arrival_distance;
        }
    }
    Point goal = written;
    // A target without a Part is measured from its current position, and one that is gone from the
    // position last written.
    if (target) goal = position(world, *target).value_or(goal);
    return std::hypot(at[0] - goal[0], at[2] - goal[2]) <= arrival_distance &&
           std::fabs(feet[1] - goal[1]) <= arrival_distance;
}

Point point(const schema::Vec3& p) { return {p.x, p.y, p.z}; }

}  // namespace

bool arrived_at(const world::World& world, const WaypointState& waypoint, Point at) {
    return arrived_at(world, waypoint.target, waypoint.position, at);
}

// Prefers the target's current position, because the stored one is only brought up to date at each
// refresh.
std::optional<Point> waypoint_target_point(const world::World& world, ScriptId player) {
    const auto waypoint = waypoint_of(world, player);
    if (!waypoint) return std::nullopt;
    if (waypoint->target) {
        if (auto at = position(world, *waypoint->target)) return at;
    }
    return waypoint->position;
}

std::vector<Point> waypoint_path_of(const world::World& world, ScriptId player) {
    const auto waypoint = waypoint_of(world, player);
    return waypoint ? waypoint->trail : std::vector<Point>{};
}

void arrive_step(world::World& world) {
    const NavigationContext* c = navigation_context(world);
    if (!c) return;
    const NavigationSettings& settings = c->settings;
    const double now = world_seconds(world);
    // Looked up when the first player needs a trail and then shared by the rest of the step.
    std::optional<PathCalls> calls;
    std::vector<ScriptId>& players = world.store.resource_or_insert<ArriveScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        // Read in place: a waypoint is copied only when it changes.
        const ValueList* held = world::component_values(world, player, c->waypoint);
        const auto at = position(world, player);
        if (!held || !at) continue;
        const std::optional<ScriptId> target = field_of(*held, &WaypointRecord::target);
        if (arrived_at(world, target, point(field_of(*held, &WaypointRecord::position)), *at)) {
            // Copied before the removal, since `held` points at the component that is about to go.
            const std::string label(field_of(*held, &WaypointRecord::label));
            remove_waypoint(world, player);
            emit_waypoint_event(world, &NavigationContext::arrived, player, label);
            continue;
        }
        // A NaN refresh time compares false and so refreshes.
        const double trail_at = field_of(*held, &WaypointRecord::trail_at);
        // With an interval of 2 s, a waypoint stamped at 10 is skipped at 11.9 and refreshed at
        // 12. Arrival is tested above this line and so is not held back by the interval.
        if (trail_at >= 0 && now - trail_at < waypoint_refresh_seconds) continue;
        const std::optional<WaypointState> waypoint = waypoint_of(world, player);
        if (!waypoint) continue;
        WaypointState copy = *waypoint;
        if (copy.target) copy.position = position(world, *copy.target).value_or(copy.position);
        if (settings.trail) {
            if (!calls) calls = path_calls(world);
            const Point feet{(*at)[0], (*at)[1] - feet_drop, (*at)[2]};
            auto trail = trail_to(world, *calls, *at, feet, copy.position);
            // No search was left, so nothing is written. The old refresh time stays and the next
            // step tries again.
            if (!trail) continue;
            copy.trail = std::move(*trail);
        } else if (copy.position == waypoint->position) {
            // Without trails a write is only worth making when the target has moved.
            continue;
        }
        copy.trail_at = now;
        (void)put_waypoint(world, player, copy);
    }
}

}  // namespace morva::blocks
