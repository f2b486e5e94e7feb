/*
 * Steps each guided player's goal list and keeps one goal on show as both waypoint and HUD line.
 * guide_system gathers the arrival events and passes them on to update_guide, which the script
 * calls also run after changing the state. An update first compares the player's waypoint with the
 * one the guide gave, then handles arrival, lost targets, re-arming and the stuck check, and only
 * then picks a goal. That order matters: marks and rests set early in an update decide the choice
 * at its end. State lives in `Guided` on the player's entity, and the HUD record is derived from
 * its `shown`.
 */
#include "morva/morva-blocks/blocks/guide/live/guide_update.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/guide/guide_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using Point = std::array<float, 3>;

// Counts keys read, repeats included: of 40 keys the last 8 are ignored without an error, even
// where one of them is empty.
constexpr std::size_t goal_budget = 32;
constexpr float same_point = 0.01f;

std::optional<Point> position(const world::World& world, ScriptId id) {
    const auto p = world::position_of(world, id);
    if (!p) return std::nullopt;
    return Point{p->x, p->y, p->z};
}

float distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Item i of the list in argument `list`, or nullptr when that argument is not a list.
const Value* list_at(std::span<const Value> args, std::size_t list, std::size_t i) {
    const Value* v = item_at(args, list);
    return v && v->as_list() ? item_at(*v->as_list(), i) : nullptr;
}

// The pointer leads into `g.goals`, so it holds only until that list changes.
const ListedGoal* listed(const Guided& g, std::string_view key) {
    for (const ListedGoal& goal : g.goals) {
        if (goal.goal.key == key) return &goal;
    }
    return nullptr;
}

bool resting(const Guided& g, std::string_view key, double now) {
    const auto rest = g.rests.find(key);
    return rest != g.rests.end() && rest->second > now;
}

void emit_guide_event(world::World& world, world::EventHandle GuideContext::*event, ScriptId player,
                      const std::string& key) {
    world::emit_event(world, event, GuideGoalEvent{player, key});
}

void clear_guide_waypoint(world::World& world, ScriptId player) {
    const std::array args{Value::entity(player)};
    (void)world::call_function(world, &GuideContext::clear_waypoint, args);
}

// Whether the player's waypoint is the one the guide gave for the goal on show.
bool guide_waypoint_stands(const ShownGoal& shown, const WaypointState& waypoint) {
    // The label is compared as well as the place, so a waypoint to the same spot under another
    // label counts as the player's own.
    if (waypoint.label != shown.label) return false;
    if (const ScriptId* entity = std::get_if<ScriptId>(&shown.where))
        return waypoint.target == *entity;
    return !waypoint.target &&
           distance(waypoint.position, std::get<Point>(shown.where)) < same_point;
}

ShownGoal show(const ListedGoal& goal, bool waypoint_given) {
    return {goal.goal.key, goal.label, goal.icon, goal.text, goal.goal.where, waypoint_given};
}

// Arrival at the goal on show.
void on_arrival(Guided& g, const GuideSettings& s, double now) {
    // The goal on show is a copy and may have left the list; then there is nothing to mark or
    // rest.
    const ListedGoal* goal = listed(g, g.shown->key);
    if (!goal) {
        g.shown.reset();
        return;
    }
    g.shown->waypoint_given = false;
    // A follow goal is marked but stays on show without a waypoint and starts no hold; the mark
    // goes when the player is found far enough away again.
    if (goal->goal.follow) {
        g.reached.insert(goal->goal.key);
        return;
    }
    if (goal->goal.rearm > 0) {
        g.reached.insert(goal->goal.key);
        if (s.hold_seconds > 0) g.hold_until = now + s.hold_seconds;
        return;
    }
    // Rest and mark exclude each other: with reached_rest 20, a goal reached at second 100 can be
    // chosen again from 120, while with 0 it stays marked as long as it is listed.
    if (s.reached_rest > 0) {
        g.rests[goal->goal.key] = now + s.reached_rest;
    } else {
        g.reached.insert(goal->goal.key);
    }
    if (s.hold_seconds > 0) g.hold_until = now + s.hold_seconds;
    // Without a hold the goal leaves the show now, so the same update can move on to the next one.
    // During a hold it stays, without a waypoint.
    if (!(g.hold_until > now)) g.shown.reset();
}

void stuck_check(world::World& world, ScriptId player, Guided& g, const GuideSettings& s,
                 const Point& at, double now) {
    // Only a goal whose waypoint is out can leave a player stuck; in the other cases the anchor is
    // dropped, so a later check starts timing afresh.
    const ListedGoal* goal = g.shown && g.shown->waypoint_given ? listed(g, g.shown->key) : nullptr;
    if (!goal || goal->goal.follow || goal->patient || s.stuck_seconds == 0) {
        g.tracked.reset();
        return;
    }
    // Progress is measured from the anchor, not from the last tick. With 12 seconds and 2 metres,
    // a player anchored at second 1 who has moved 1.5 metres by second 10 keeps that anchor and is
    // stuck at 13.5, as 12.5 > 12.
    if (g.tracked != g.shown->key) {
        g.tracked = g.shown->key;
        g.anchor_position = at;
        g.anchor_time = now;
    } else if (distance(at, g.anchor_position) > s.stuck_metres) {
        g.anchor_position = at;
        g.anchor_time = now;
    } else if (now - g.anchor_time > s.stuck_seconds) {
        g.tracked.reset();
        // Set before the goal is chosen, so the same update passes over this goal. `shown` is left
        // for apply_choice to replace or take back.
        g.rests[g.shown->key] = now + s.stuck_rest;
        emit_guide_event(world, &GuideContext::stuck, player, g.shown->key);
    }
}

// Puts the choice on show (or takes the goal on show back when nothing is chosen).
void apply_choice(world::World& world, ScriptId player, Guided& g, const ListedGoal* chosen,
                  double now) {
    if (!chosen) {
        // During a hold nothing but an urgent goal can be chosen, so an empty choice here must not
        // remove the reached goal.
        if (g.hold_until > now) return;
        if (g.shown && g.shown->waypoint_given) clear_guide_waypoint(world, player);
        g.shown.reset();
        return;
    }
    const bool reached = g.reached.contains(chosen->goal.key);
    // The goal already shows as it should when it has either a waypoint or a reached mark, not
    // both or neither. Both means the waypoint must go; neither, as after re-arming, means it must
    // be given again. Otherwise only the text is refreshed.
    if (g.shown && g.shown->key == chosen->goal.key && (g.shown->waypoint_given != reached)) {
        g.shown->text = chosen->text;
        return;
    }
    if (reached) {
        if (g.shown && g.shown->waypoint_given) clear_guide_waypoint(world, player);
        g.shown = show(*chosen, false);
        return;
    }
    WaypointState waypoint;
    waypoint.label = chosen->label;
    waypoint.icon = chosen->icon;
    if (const ScriptId* entity = std::get_if<ScriptId>(&chosen->goal.where)) {
        const auto at = position(world, *entity);
        if (!at) return;
        waypoint.position = *at;
        waypoint.target = *entity;
    } else {
        waypoint.position = std::get<Point>(chosen->goal.where);
    }
    // `shown` changes only once the waypoint is accepted; after a refusal the former goal stays in
    // the state and a later update can try again.
    if (set_waypoint(world, player, waypoint)) g.shown = show(*chosen, true);
}

void publish(world::World& world, ScriptId player, const Guided& g) {
    const auto kind = world::kind_of(world, &GuideContext::guide);
    if (!kind) return;
    GuideRecord shown;
    if (g.shown) shown = {g.shown->key, g.shown->label, g.shown->icon, g.shown->text};
    // An unchanged record is not written again, so a steady goal causes no write per tick.
    if (const auto held = world::record<GuideRecord>(world, player, *kind); held && *held == shown)
        return;
    (void)world::set_record(world, player, *kind, shown);
}

// The joined players one `guide` run walks, kept between ticks for its room.
struct GuideScratch {
    std::vector<ScriptId> players;
};

}  // namespace

// The arguments are parallel lists: item n of each describes goal n. The first bad goal refuses
// the whole list, and a repeated key keeps its first entry.
std::expected<std::vector<ListedGoal>, std::string> read_guide_goals(const world::World& world,
                                                                     std::span<const Value> args) {
    std::vector<ListedGoal> goals;
    const std::vector<std::string> keys = arg_text_list(args, 1);
    std::size_t budget = goal_budget;
    for (std::size_t n = 0; n < keys.size() && budget > 0; ++n) {
        if (keys[n].empty())
            return std::unexpected(fmt::format("guide.set: goal {} needs a key", n + 1));
        --budget;
        if (std::any_of(goals.begin(), goals.end(),
                        [&](const ListedGoal& g) { return g.goal.key == keys[n]; }))
            continue;
        ListedGoal goal;
        goal.goal.key = keys[n];
        const Value* targets = list_at(args, 2, n);
        // The target is an optional wrapped in a list. When it holds an entity, the point in
        // argument 3 is not looked at.
        const auto entity =
            targets && targets->as_list() ? entity_of(optional_item(*targets)) : std::nullopt;
        if (entity) {
            if (!world::position_of(world, *entity))
                return std::unexpected(
                    fmt::format("guide.set: goal {}'s entity has no Transform", n + 1));
            goal.goal.where = *entity;
        } else if (const Value* p = list_at(args, 3, n); p && p->as_vec3()) {
            goal.goal.where = Point{p->as_vec3()->x, p->as_vec3()->y, p->as_vec3()->z};
        } else {
            return std::unexpected(
                fmt::format("guide.set: goal {} needs `where`, a Vector3 or an entity", n + 1));
        }
        goal.label = text_of(list_at(args, 4, n));
        goal.icon = text_of(list_at(args, 5, n));
        goal.text = text_of(list_at(args, 6, n));
        goal.goal.follow = bool_of(list_at(args, 7, n));
        goal.goal.rearm =
            static_cast<float>(std::max(number_of(list_at(args, 8, n)).value_or(0), 0.0));
        goal.urgent = bool_of(list_at(args, 9, n));
        goal.patient = bool_of(list_at(args, 10, n));
        goals.push_back(std::move(goal));
    }
    return goals;
}

Guided guided_of(const world::World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    const Guided* held = entity ? world.store.get<Guided>(*entity) : nullptr;
    return held ? *held : Guided{};
}

bool is_guided(const world::World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    return entity && world.store.get<Guided>(*entity);
}

// Replaces the whole state, so callers read it with guided_of, change the copy and put it back.
bool put_guided(world::World& world, ScriptId player, Guided state) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return false;
    world.store.insert(*entity, std::move(state));
    return true;
}

void update_guide(world::World& world, ScriptId player, bool arrived) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    // The player's state is changed where it is held (nothing below adds or drops a `Guided`);
    // a player without one gets the fresh state at the end.
    Guided* held = world.store.get_mut<Guided>(*entity);
    Guided fresh;
    Guided& g = held ? *held : fresh;
    // Stores a fresh state only when the player held none. It moves `fresh`, which `g` may refer
    // to, so it has to come last.
    auto keep = [&] {
        if (!held) (void)put_guided(world, player, std::move(fresh));
    };
    // Dropping the tracked key keeps time spent dead from counting towards being stuck. The goal
    // on show and its HUD record stay as they were.
    if (dead_state(world, player)) {
        g.tracked.reset();
        keep();
        return;
    }
    const GuideSettings& s = guide_settings(world);
    const auto at = position(world, player);
    const auto waypoint = waypoint_of(world, player);
    const double now = world_seconds(world);

    // The player's own waypoint sends the guide aside until it is gone.
    bool waits = false;
    bool arrival = false;
    // Four cases follow: the guide's waypoint still stands; another has replaced it, so the guide
    // waits; it is gone without an arrival, so it is given again; or it is gone with one, and the
    // goal is reached.
    if (g.shown && g.shown->waypoint_given) {
        if (waypoint && guide_waypoint_stands(*g.shown, *waypoint)) {
        } else if (waypoint) {
            g.shown.reset();
            g.tracked.reset();
            waits = true;
        } else if (!arrived) {
            g.shown.reset();
        } else {
            arrival = true;
        }
    } else if (waypoint) {
        // With no guide waypoint out, a waypoint found here is not the guide's, so the goal on
        // show gives way to it.
        g.shown.reset();
        waits = true;
    }
    if (!waits) {
        if (arrival) {
            // Emitted before on_arrival, which may reset `shown` and with it the key.
            emit_guide_event(world, &GuideContext::reached, player, g.shown->key);
            g.tracked.reset();
            on_arrival(g, s, now);
        }
        // Goals at a fixed point are never dropped here, only those whose entity has lost its
        // position.
        std::erase_if(g.goals, [&](const ListedGoal& goal) {
            const ScriptId* entity = std::get_if<ScriptId>(&goal.goal.where);
            return entity && !world::position_of(world, *entity);
        });
        if (at) {
            // Re-arming is looked at no more than once a second: after a look at second 10 the
            // next comes at 11 or later.
            if (!(g.next_look > now)) {
                g.next_look = now + 1;
                std::vector<GuideGoal> plain;
                for (const ListedGoal& goal : g.goals) plain.push_back(goal.goal);
                for (const std::string& key : goals_to_rearm(
                         g.reached, plain, *at, [&](ScriptId id) { return position(world, id); })) {
                    g.reached.erase(key);
                }
            }
            stuck_check(world, player, g, s, *at, now);
        }
        const ListedGoal* chosen = nullptr;
        for (const ListedGoal& goal : g.goals) {
            if (resting(g, goal.goal.key, now)) continue;
            // Reached follow and re-arming goals can still be chosen, so they keep their place
            // ahead of later goals instead of letting the guide move on.
            if (g.reached.contains(goal.goal.key) && !goal.goal.follow && !(goal.goal.rearm > 0))
                continue;
            if (g.hold_until > now && !goal.urgent) continue;
            chosen = &goal;
            break;
        }
        apply_choice(world, player, g, chosen, now);
    }
    // Also runs while the guide waits; `shown` is empty then, which blanks the HUD line.
    publish(world, player, g);
    keep();
}

void guide_system(world::World& world) {
    const GuideContext* c = world::block_context<GuideContext>(world);
    if (!c) return;
    std::set<ScriptId> arrivals;
    for (const BlockEvent& e : world.events) {
        if (!c->arrived || !c->arrived->matches(e)) continue;
        if (const auto id = field_of(e.payload, &WaypointEvent::player)) arrivals.insert(*id);
    }
    std::vector<ScriptId>& players = world.store.resource_or_insert<GuideScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        // Players without a `Guided` are skipped, so this loop never creates one.
        if (is_guided(world, player)) update_guide(world, player, arrivals.contains(player));
    }
}

}  // namespace morva::blocks
