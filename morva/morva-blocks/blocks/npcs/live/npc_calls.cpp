/*
 * Runs the script calls that spawn and remove NPCs, give them orders and control waves. A call
 * that gives an NPC an order works on copies: `npc_arg` checks the first argument and copies the
 * record, the call edits it and `write_npc` puts it back, while brain data goes through `mind_of`
 * and `set_mind` in the same way. An order to walk is planned whole before the NPC's record or
 * Mind changes, so a refused one leaves its current walk alone. Waves share one entity that holds
 * the wave's record and its queue of kinds.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_calls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <expected>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_lifts.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_spawn.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_waves.h"
#include "morva/morva-blocks/blocks/npcs/npc_floors.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-nav/paths.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"

namespace morva::blocks {

using world::World;

namespace {

// A queue holds at most this many kinds.
constexpr std::size_t queue_limit = 1024;
// `floors_route` subtracts this from the NPC's height to start the search at its feet: a position
// at y 1.9 searches from y 1.0.
constexpr float body_above_feet = 0.9f;

struct NpcArg {
    ScriptId id = 0;
    NpcRecord npc;
};

// Both failures end the script call with an error, unlike a bad second argument, which the callers
// read as absent or answer with false. The record returned is a copy, so edits reach the world
// only through `write_npc`.
std::expected<NpcArg, std::string> npc_arg(const World& world, const ValueList& args) {
    const std::optional<ScriptId> id = entity_of(item_at(args, 0));
    if (!id) return std::unexpected("argument 0: expected an NPC");
    std::optional<NpcRecord> npc = npc_of(world, *id);
    if (!npc) return std::unexpected(fmt::format("entity {} is not an NPC", *id));
    return NpcArg{*id, std::move(*npc)};
}

void write_npc(World& world, ScriptId id, const NpcRecord& npc) {
    put_if_changed(world, id, &NpcsContext::npc, npc);
}

// A name's index is the number stored as the behaviour and the state, so "patrol" gives 2. The
// order must match the `npc_` constants; the assertion below compares only the lengths, and two
// swapped names would still compile.
constexpr std::string_view behaviour_names[] = {"idle", "wander", "patrol", "chase",
                                                "flee", "follow", "guard"};
static_assert(std::size(behaviour_names) == npc_behaviour_count);

}  // namespace

BlockCallResult npcs_spawn(World& world, ValueList args) {
    const KindProfile* profile = kind_profile(world, text_of(item_at(args, 0)));
    const schema::Vec3 point = vec3_of(item_at(args, 1));
    if (!profile || !finite(point)) return Value::entity(std::nullopt);
    return Value::entity(spawn_npc(world, *profile, point, std::nullopt, 0));
}

BlockCallResult npcs_despawn(World& world, ValueList args) {
    if (const std::optional<ScriptId> id = entity_of(item_at(args, 0))) destroy_npc(world, *id);
    return std::optional<Value>{};
}

// The NPC argument is checked first, so a bad NPC fails the call whatever the name is. A missing,
// non-string or unknown name returns false with nothing changed.
BlockCallResult npcs_set_behaviour(World& world, ValueList args) {
    auto arg = npc_arg(world, args);
    if (!arg) return std::unexpected(arg.error());
    const Value* name = item_at(args, 1);
    const auto found = name && name->as_str()
                           ? std::find(std::begin(behaviour_names), std::end(behaviour_names),
                                       std::string_view(*name->as_str()))
                           : std::end(behaviour_names);
    if (found == std::end(behaviour_names)) return Value::boolean(false);
    const auto behaviour = static_cast<std::uint16_t>(found - std::begin(behaviour_names));
    arg->npc.behaviour = behaviour;
    // A corpse takes the new behaviour but keeps `npc_dead` as its state, because writing the
    // state here would undo its death.
    if (arg->npc.state != npc_dead) {
        arg->npc.state = behaviour;
        arg->npc.target.reset();
    }
    write_npc(world, arg->id, arg->npc);
    Mind mind = mind_of(world, arg->id);
    mind.move_order = false;
    set_mind(world, arg->id, std::move(mind));
    return Value::boolean(true);
}

// The forced target goes into the Mind alone. An NPC named as its own target, or an argument that
// is not an entity, clears it.
BlockCallResult npcs_set_target(World& world, ValueList args) {
    auto arg = npc_arg(world, args);
    if (!arg) return std::unexpected(arg.error());
    std::optional<ScriptId> target = entity_of(item_at(args, 1));
    if (target == arg->id) target.reset();
    Mind mind = mind_of(world, arg->id);
    mind.forced_target = target;
    set_mind(world, arg->id, std::move(mind));
    // Clearing the forced target of a chasing NPC also drops the target in its record; in other
    // states the recorded target stays.
    if (!target && arg->npc.state == npc_chase) {
        arg->npc.target.reset();
        write_npc(world, arg->id, arg->npc);
    }
    return std::optional<Value>{};
}

BlockCallResult npcs_follow(World& world, ValueList args) {
    auto arg = npc_arg(world, args);
    if (!arg) return std::unexpected(arg.error());
    arg->npc.behaviour = npc_follow;
    arg->npc.leader = entity_of(item_at(args, 1));
    if (arg->npc.state != npc_dead) arg->npc.state = npc_follow;
    write_npc(world, arg->id, arg->npc);
    return std::optional<Value>{};
}

namespace {

// A planned walk: the steps after the first walk, the first walk's points and the goal.
struct Route {
    std::vector<Step> plan;
    std::vector<NavPoint> walk;
    NavPoint goal{};
};

// The ladders and lifts of the NPC's base as climbs and rides between the floors they join,
// routed by the linked path search; none when the base has no grid or no route crosses.
std::optional<Route> floors_route(World& world, schema::Vec3 at, schema::Vec3 goal,
                                  const std::vector<Climbable>& climbables) {
    const nav::NavGrid* grid = base_grid(world, nav_base_key(world, at));
    if (!grid) return std::nullopt;
    const std::vector<FloorLink> crossings =
        floor_links(climbables, [grid](GridPoint low, GridPoint high) {
            return nav::walkable_points_in_box(*grid,
                                               {low[0], low[1], low[2], high[0], high[1], high[2]});
        });
    // Links are passed on in the order of `crossings`, one for one, because a link leg of the
    // answer names its link by index, which is looked up in `crossings` below. Filtering or
    // sorting just one of the two lists would send NPCs to the wrong ladder or lift.
    std::vector<nav::FloorLink> links;
    for (const FloorLink& c : crossings) links.push_back(nav::FloorLink{c.from, c.to, c.cost});
    const auto legs = nav::linked_path(*grid, {at.x, at.y - body_above_feet, at.z},
                                       {goal.x, goal.y, goal.z}, links);
    if (!legs) return std::nullopt;
    Route route;
    for (const nav::PathLeg& leg : *legs) {
        if (const auto* walk = std::get_if<nav::WalkLeg>(&leg)) {
            route.plan.push_back(WalkStep{walk->points});
        } else {
            const FloorLink& c = crossings[std::get<nav::LinkLeg>(leg).link];
            if (const auto* ladder = std::get_if<ByLadder>(&c.via)) {
                route.plan.push_back(ClimbStep{ladder->centre, c.from, c.to});
            } else {
                const ByLift& lift = std::get<ByLift>(c.via);
                route.plan.push_back(
                    LiftRideStep{lift.lift, lift.from_stop, lift.to_stop, c.from, c.to});
            }
        }
    }
    // A leading walk becomes the walk to start at once, so the plan begins with whatever follows
    // it. When the first leg is already a climb or ride, `walk` stays empty.
    if (auto* first = std::get_if<WalkStep>(&route.plan.front())) {
        route.walk = std::move(first->points);
        route.plan.erase(route.plan.begin());
    }
    const auto* last = route.plan.empty() ? nullptr : std::get_if<WalkStep>(&route.plan.back());
    const std::vector<NavPoint>& end = last ? last->points : route.walk;
    route.goal = end.empty() ? NavPoint{goal.x, goal.y, goal.z} : end.back();
    return route;
}

// Ladders first, then lift cars (their boxes taken at home), both in id order.
std::vector<Climbable> base_climbables(World& world, schema::Vec3 at) {
    std::vector<Climbable> out;
    if (!npcs_settings(world).floors) return out;
    const std::optional<std::uint32_t> key = nav_base_key(world, at);
    for (const ScriptId id : holders_of(world, &NpcsContext::ladder)) {
        const std::optional<PartBox> box = part_box_of(world, id);
        if (!box || nav_base_key(world, box->position) != key) continue;
        out.push_back(LadderBox{{box->box[0], box->box[1], box->box[2]},
                                {box->box[3], box->box[4], box->box[5]}});
    }
    for (const ScriptId id : holders_of(world, &NpcsContext::lift)) {
        const std::optional<PartBox> box = part_box_of(world, id);
        if (!box || nav_base_key(world, box->position) != key) continue;
        const std::optional<CarEntry> car = lift_car(world, id);
        if (!car) continue;
        // Stops are heights above the car's home, so the shaft needs the car's top as it would be
        // at home, wherever the car stands now. With home 2, position 5 and top 5.5, the top at
        // home is 5.5 - (5 - 2) = 2.5, and a stop of 3 puts the floor at 5.5.
        const float home_top = box->box[4] - (box->position.y - car->home);
        LiftShaft shaft{id, box->box[0], box->box[3], box->box[2], box->box[5], {}};
        for (const float stop : lift_stops(world, id)) shaft.stops.push_back(stop + home_top);
        out.push_back(std::move(shaft));
    }
    return out;
}

}  // namespace

// Returns false for a corpse, an NPC without a position, a goal that is not finite or a goal with
// no route. Once ladders or lifts are in play, a failed linked search is final and no plain path
// is tried.
BlockCallResult npcs_move_to(World& world, ValueList args) {
    auto arg = npc_arg(world, args);
    if (!arg) return std::unexpected(arg.error());
    const schema::Vec3 goal = vec3_of(item_at(args, 1));
    const std::optional<schema::Vec3> at = npc_position(world, arg->id);
    if (!at || arg->npc.state == npc_dead || !finite(goal)) return Value::boolean(false);
    mark_nav_stale(world);
    Route route;
    const std::vector<Climbable> climbables = base_climbables(world, *at);
    if (climbables.empty()) {
        const PathAnswer answer =
            find_npc_path(world, {at->x, at->y, at->z}, {goal.x, goal.y, goal.z}, false);
        const auto* path = std::get_if<NavPath>(&answer);
        if (!path) return Value::boolean(false);
        route.walk = path->points;
        route.goal = route.walk.empty() ? NavPoint{goal.x, goal.y, goal.z} : route.walk.back();
    } else {
        std::optional<Route> planned = floors_route(world, *at, goal, climbables);
        if (!planned) return Value::boolean(false);
        route = std::move(*planned);
    }
    NavPoint walk_end = route.goal;
    if (!route.plan.empty()) {
        if (const auto* climb = std::get_if<ClimbStep>(&route.plan.front()))
            walk_end = climb->entry;
    }
    Mind mind = mind_of(world, arg->id);
    // Everything left from an earlier walk is replaced together, since an old ride or progress
    // mark would otherwise be carried into the new route.
    mind.plan = std::move(route.plan);
    mind.path = MindPath{std::move(route.walk), 0, walk_end};
    mind.ride.reset();
    mind.progress.reset();
    mind.move_order = true;
    mind.stuck_reported = false;
    set_mind(world, arg->id, std::move(mind));
    arg->npc.goal = {route.goal[0], route.goal[1], route.goal[2]};
    arg->npc.state = npc_move;
    write_npc(world, arg->id, arg->npc);
    return Value::boolean(true);
}

BlockCallResult npcs_alive(World& world, ValueList args) {
    const std::string_view kind = text_of(item_at(args, 0));
    ValueList out;
    for (const ScriptId id : holders_of(world, &NpcsContext::npc)) {
        const std::optional<NpcRecord> npc = npc_of(world, id);
        if (!npc || npc->state == npc_dead) continue;
        if (kind.empty() || npc->kind == kind) out.push_back(Value::entity(id));
    }
    return Value::list(std::move(out));
}

BlockCallResult npcs_start_wave(World& world, ValueList args) {
    const Value* n = item_at(args, 0);
    // A missing, non-integer or smaller number becomes 1, which keeps 0 free to mean no wave.
    const std::int64_t number = n && n->as_int() ? std::max<std::int64_t>(*n->as_int(), 1) : 1;
    const Value* kinds = item_at(args, 1);
    const Value* counts = item_at(args, 2);
    Queue queue;
    if (kinds && kinds->as_list() && counts && counts->as_list()) {
        const ValueList& ks = *kinds->as_list();
        const ValueList& cs = *counts->as_list();
        for (std::size_t i = 0; i < std::min(ks.size(), cs.size()); ++i) {
            const std::string kind(text_of(&ks[i]));
            if (!kind_profile(world, kind)) continue;
            // Clamping comes before the cast to `std::size_t`, where a negative count would turn
            // into a huge one and fill the queue. The room left caps each kind: counts of 1000 and
            // 50 queue 1000 of the first and 24 of the second.
            const std::int64_t count = std::max<std::int64_t>(0, int_of(&cs[i]));
            const std::size_t room = queue_limit - queue.kinds.size();
            queue.kinds.insert(queue.kinds.end(),
                               std::min<std::size_t>(room, static_cast<std::size_t>(count)), kind);
        }
    }
    TOVLEN_ASSERT(queue.kinds.size() <= queue_limit, "a wave's queue outgrew its limit");
    // One wave entity is reused from wave to wave and made on first need. The spawn can fail or
    // give no entity, and both end the call before any wave data is written.
    std::optional<ScriptId> wave = wave_entity(world);
    if (!wave) {
        const auto kind = world::kind_of(world, &NpcsContext::wave);
        if (!kind) return std::unexpected("the npcs block has no Wave component");
        const auto made = world::apply_world_op(world, world::op::Spawn{{{*kind, ValueList{}}}});
        if (!made) return std::unexpected(made.error().to_string());
        if (!*made) return std::unexpected("the wave entity could not be spawned");
        wave = **made;
    }
    // Queued NPCs count as alive already, and so do those still living from the same wave number:
    // 24 queued and 3 living give 27.
    const std::int64_t alive =
        static_cast<std::int64_t>(queue.kinds.size()) + wave_alive_count(world, number);
    put_if_changed(world, *wave, &NpcsContext::wave,
                   WaveRecord{number, alive, wave_running, world_seconds(world)});
    queue.next_tick = world.tick;
    store_wave_queue(world, *wave, std::move(queue));
    world::emit_event(world, &NpcsContext::wave_started, NpcWave{number});
    return std::optional<Value>{};
}

// NPCs of the wave stay in the world and are only detached from it by setting their wave to 0. The
// empty queue drops those not yet spawned, and the record keeps its number with none alive.
BlockCallResult npcs_stop_waves(World& world, ValueList) {
    const std::optional<ScriptId> wave = wave_entity(world);
    if (!wave) return std::optional<Value>{};
    const std::int64_t number = wave_number(world, *wave);
    for (const ScriptId id : holders_of(world, &NpcsContext::npc)) {
        std::optional<NpcRecord> npc = npc_of(world, id);
        if (!npc || number == 0 || npc->wave != number) continue;
        npc->wave = 0;
        write_npc(world, id, *npc);
    }
    store_wave_queue(world, *wave, Queue{});
    put_if_changed(world, *wave, &NpcsContext::wave,
                   WaveRecord{number, 0, wave_waiting, world_seconds(world)});
    return std::optional<Value>{};
}

}  // namespace morva::blocks
