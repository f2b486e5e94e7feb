/*
 * Runs every NPC for one tick on the server. `run_brains` handles corpses and deaths itself and
 * hands each living NPC to `step_npc`, which passes one `NpcStep` through perception, target
 * choice, fact gathering and decision, in that order, since each step reads what earlier ones
 * filled in. The decision leaves an `Intent`, which `locomote` turns into a control input or, on
 * ladders and lift cars, into a direct placement. What lasts between ticks lives in the NPC's
 * `Mind` and its record, while `NpcsScratch` holds buffers that all NPCs share.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_brain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_lifts.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/driven.h"

namespace morva::blocks {

using schema::Vec3;
using world::ControlInput;
using world::World;

namespace {

// Offsets from an entity's position, which lies 0.9 m above its feet. Eyes are 0.55 m above that
// position and the aim point 0.2 m below it, so an NPC standing at height 0 has its position at
// 0.9, its eyes at 1.45 and its chest at 0.7.
constexpr float feet_below = 0.9f;
constexpr float eye_above = 0.55f;
constexpr float chest_below = 0.2f;
constexpr std::uint32_t scan_every = 5;

NavPoint point_of(Vec3 v) { return {v.x, v.y, v.z}; }
// Walk targets, ride entries and exits are at foot height, so an entity's position has to be
// lowered before it is used as one.
NavPoint feet_of(Vec3 v) { return {v.x, v.y - feet_below, v.z}; }

// Height is ignored, so a point on the floor above can be at distance 0. Callers that care about
// floors compare heights separately.
float flat_distance(Vec3 a, const NavPoint& b) { return std::hypot(a.x - b[0], a.z - b[2]); }

// The heading of the entity's rotation, read where the store holds its `Transform`.
float yaw_of(const World& world, ScriptId id) {
    const auto found = world.script_ids.find(id);
    if (found == world.script_ids.end()) return 0;
    const world::Transform* t = world.store.get<world::Transform>(found->second);
    return t ? rotation::rotation_yaw(t->rotation) : 0.0f;
}

void drive(World& world, ScriptId id, const ControlInput& in) {
    world::scene::drive_entity(world, id, in);
}

// The neutral input keeps the NPC's current yaw: a stunned NPC or a corpse never snaps to
// face -z.
ControlInput standing(const World& world, ScriptId id) {
    ControlInput in;
    in.yaw = yaw_of(world, id);
    return in;
}

// The filter of a sight line is kept in the scratch, so that no look allocates.
bool npc_sees(const World& world, NpcsScratch& scratch, Vec3 from, Vec3 to, ScriptId a,
              ScriptId b) {
    world::QueryFilter& filter = scratch.sight;
    // Both ends of the line are excluded, otherwise the body of the looker or of the target could
    // itself block the view.
    filter.exclude.assign({a, b});
    return world::line_of_sight(world, {from.x, from.y + eye_above, from.z},
                                {to.x, to.y - chest_below, to.z}, filter);
}

// The nearest living, visible enemy within aggro: players (not spectating) first, then NPCs,
// each in ascending id order; equal distances keep the earlier one.
std::optional<ScriptId> scan(World& world, NpcsScratch& scratch, ScriptId self,
                             const NpcRecord& npc, Vec3 own, float aggro) {
    world::joined_player_ids_into(world, scratch.players);
    // The NPC list goes into `scanned` and not into `brains`, because `run_brains` is walking
    // `brains` while this scan runs.
    holders_into(world, &NpcsContext::npc, scratch.scanned);
    std::optional<ScriptId> best;
    float best_distance = 0;
    // The cheap tests come first and the sight line last, so a ray is spent only on a living enemy
    // nearer than the best so far. With enemies at 12, 8 and 8 m, all in view, the first 8 m one
    // wins: the third is not strictly nearer.
    const auto consider = [&](ScriptId c) {
        if (c == self || !hostile_to_team(world, npc.team, c)) return;
        const std::optional<Vec3> at = npc_position(world, c);
        if (!at) return;
        const float d = std::hypot(at->x - own.x, at->y - own.y, at->z - own.z);
        if (d > aggro) return;
        if (best && !(d < best_distance)) return;
        if (!npc_is_alive(world, c) || !npc_sees(world, scratch, own, *at, self, c)) return;
        best = c;
        best_distance = d;
    };
    for (const ScriptId p : scratch.players)
        if (world::player_mode(world, p) != world::PlayerMode::Spectating) consider(p);
    for (const ScriptId n : scratch.scanned) consider(n);
    return best;
}

std::uint32_t ticks_of(const World& world, double seconds) {
    return seconds_to_ticks(world, seconds);
}

// What the decision hands to locomotion.
struct Intent {
    // With `walk` set this is a destination at foot height; with `attack` set it is the spot to
    // aim at.
    NavPoint point{};
    bool walk = false;
    bool attack = false;
};

// What `step_npc` settled before moving. `busy` says a plan or ride was under way, `state` is the
// newly decided state and `goal` is the move order's goal from the record.
struct Locomotion {
    Vec3 own;
    float yaw = 0;
    bool busy = false;
    std::uint16_t state = 0;
    NavPoint goal{};
};

// `go_on` means the ride has already driven or placed the body this tick. The other two end the
// ride, and `locomote` goes on with ordinary walking in the same tick.
enum class RideOutcome { go_on, done, give_up };

// Ladders are climbed at 2 m/s along three legs: in to the ladder's axis, up or down it, and
// out to the exit. The climber is placed, not driven.
constexpr float climb_speed = 2.0f;

// Takes a foot position and writes the body position 0.9 m above it straight into the transform.
// Nothing happens while the context or its transform fields are unresolved.
void place_body(World& world, ScriptId id, const NavPoint& feet) {
    const NpcsContext* c = npcs_context(world);
    if (!c || !c->transform_fields) return;
    const TransformFields& t = *c->transform_fields;
    (void)world::apply_world_op(
        world, world::op::SetField{id, t.kind, static_cast<std::uint16_t>(t.position),
                                   Value::vec3(feet[0], feet[1] + feet_below, feet[2])});
}

// Finds the point `distance` metres along the three legs. With legs of 1, 3 and 1 m, a distance of
// 2.5 uses up the first and leaves 1.5 on the second, halfway up it. The tiny minimum length keeps
// a leg of no length from dividing by zero.
NavPoint along(const std::array<NavPoint, 4>& corners, float distance) {
    for (std::size_t leg = 0; leg < 3; ++leg) {
        const NavPoint& a = corners[leg];
        const NavPoint& b = corners[leg + 1];
        const float length = std::max(distance3(a, b), 0.0001f);
        if (distance <= length || leg == 2) {
            const float t = std::min(distance / length, 1.0f);
            return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
        }
        distance -= length;
    }
    return corners[3];
}

// Declared early because the lift ride steers with it, while its definition has to follow
// `steer_input`.
ControlInput steer(Vec3 own, float yaw, const std::optional<NavPoint>& walk);

// One tick of a lift ride: wait for the car at the boarding stop, step onto it, ride it with
// the offset taken when boarding, and step off at the exit; each phase has its time limit.
RideOutcome run_lift_ride(World& world, ScriptId id, Ride& ride, const LiftRideStep& step, Vec3 own,
                          float yaw) {
    const std::optional<LiftStatus> car = lift_car_status(world, step.car);
    // A car that has vanished no longer matters to an NPC already stepping off; in the other
    // phases the ride cannot go on.
    if (!car) return ride.phase == ride_leaving ? RideOutcome::done : RideOutcome::give_up;
    const std::uint32_t now = world.tick;
    const std::uint32_t passed = now - ride.started;
    // Restarts the clock with each change of phase, so the limits of 30, 6, 60 and 6 seconds count
    // from the start of their own phase and not from the start of the ride.
    auto next = [&](std::uint8_t phase) {
        ride.phase = phase;
        ride.started = now;
    };
    switch (ride.phase) {
        case ride_waiting:
            if (passed > seconds_to_ticks(world, 30)) return RideOutcome::give_up;
            world::scene::drive_entity(world, id, steer(own, yaw, std::nullopt));
            if (car->at_stop && car->stop == step.from) next(ride_boarding);
            return RideOutcome::go_on;
        case ride_boarding:
            if (passed > seconds_to_ticks(world, 6)) return RideOutcome::give_up;
            // The car left before the NPC reached its middle: go back to waiting, with a fresh 30
            // seconds.
            if (!(car->at_stop && car->stop == step.from)) {
                next(ride_waiting);
                world::scene::drive_entity(world, id, steer(own, yaw, std::nullopt));
            } else if (std::hypot(own.x - car->x, own.z - car->z) < 0.35f) {
                // Within 0.35 m of the car's centre the NPC is set on its top. Only the sideways
                // offset is kept, since the height is taken from the car again on each tick of the
                // ride.
                place_body(world, id, {own.x, car->top, own.z});
                ride.offset = {own.x - car->x, 0, own.z - car->z};
                next(ride_riding);
            } else {
                world::scene::drive_entity(world, id,
                                           steer(own, yaw, NavPoint{car->x, car->top, car->z}));
            }
            return RideOutcome::go_on;
        case ride_riding:
            if (passed > seconds_to_ticks(world, 60)) return RideOutcome::give_up;
            place_body(world, id, {car->x + ride.offset[0], car->top, car->z + ride.offset[2]});
            if (car->at_stop && car->stop == step.to) next(ride_leaving);
            return RideOutcome::go_on;
        case ride_leaving:
            // Arrival is tested before the time limit, so reaching the exit on the last tick still
            // counts. Feet must be within 0.6 m of it both across the ground and in height.
            if (std::hypot(own.x - step.exit[0], own.z - step.exit[2]) < 0.6f &&
                std::fabs(own.y - feet_below - step.exit[1]) < 0.6f)
                return RideOutcome::done;
            if (passed > seconds_to_ticks(world, 6)) return RideOutcome::give_up;
            world::scene::drive_entity(world, id, steer(own, yaw, step.exit));
            return RideOutcome::go_on;
        default:
            return RideOutcome::give_up;
    }
}

// Needs `mind.ride` to be set. Progress is cleared because time spent waiting or riding must not
// count towards being stuck.
RideOutcome run_ride(World& world, ScriptId id, Mind& mind, Vec3 own, float yaw) {
    mind.progress.reset();
    Ride& ride = *mind.ride;
    const auto* climb = std::get_if<ClimbStep>(&ride.step);
    if (!climb) return run_lift_ride(world, id, ride, std::get<LiftRideStep>(ride.step), own, yaw);
    // The distance climbed grows by a fixed step per tick, about 0.033 m at 60 ticks a second. A
    // tick rate of 0 is treated as 1 to avoid dividing by zero.
    ride.climbed += climb_speed / static_cast<float>(world.tick_hz == 0 ? 1 : world.tick_hz);
    const std::array<NavPoint, 4> corners = {
        climb->entry, NavPoint{climb->axis[0], climb->entry[1], climb->axis[2]},
        NavPoint{climb->axis[0], climb->exit[1], climb->axis[2]}, climb->exit};
    // The same minimum leg length as in `along`, so both agree on where the climb ends. Legs of
    // 0.5, 3 and 0.5 m make 4 m, or two seconds of climbing.
    const float total = std::max(distance3(corners[0], corners[1]), 0.0001f) +
                        std::max(distance3(corners[1], corners[2]), 0.0001f) +
                        std::max(distance3(corners[2], corners[3]), 0.0001f);
    if (ride.climbed <= total) {
        place_body(world, id, along(corners, ride.climbed));
        return RideOutcome::go_on;
    }
    place_body(world, id, climb->exit);
    return RideOutcome::done;
}

// Sets the flag that callers test first, so one stretch of being stuck is announced once.
void report_stuck(World& world, ScriptId id, Mind& mind) {
    mind.stuck_reported = true;
    world::emit_event(world, &NpcsContext::stuck, NpcEntity{id});
}

// Carries out the intent in three stages: a plan or ride may replace the destination or use up the
// tick, then a path is found or kept and progress along it judged, and last a single control input
// is driven.
void locomote(World& world, ScriptId id, Mind& mind, Intent intent, const Locomotion& at) {
    const std::uint32_t now = world.tick;
    // A plan belongs to the move order it was made for. Once a chase, a flight or a return takes
    // over, the plan, the ride and the path are dropped and the intent stands as decided.
    if (at.busy && at.state != npc_move) {
        mind.plan.clear();
        mind.ride.reset();
        drop_path(mind);
    } else if (at.busy) {
        // The plan of a walk across floors: walks, then climbs from their entry points.
        auto after_ride = [&](RideOutcome outcome) {
            // After a finished ride the walk goes on with the plan's next walk step, or the goal
            // if there is none to take. After a failed one the rest of the plan is worthless, so
            // the NPC heads for the goal directly.
            mind.ride.reset();
            if (outcome == RideOutcome::done) {
                intent.point = take_walk_step(mind).value_or(at.goal);
            } else {
                mind.plan.clear();
                drop_path(mind);
                intent.point = at.goal;
            }
        };
        if (mind.ride) {
            const RideOutcome outcome = run_ride(world, id, mind, at.own, at.yaw);
            // The ride has moved the body already, and steering below would drive it a second time
            // in this tick.
            if (outcome == RideOutcome::go_on) return;
            after_ride(outcome);
        } else if (!mind.plan.empty()) {
            if (std::holds_alternative<WalkStep>(mind.plan.front())) {
                intent.point = take_walk_step(mind).value_or(at.goal);
            } else {
                // A copy, because the plan's front is erased below while `step` is still being
                // read.
                const Step step = mind.plan.front();
                const NavPoint entry = std::holds_alternative<ClimbStep>(step)
                                           ? std::get<ClimbStep>(step).entry
                                           : std::get<LiftRideStep>(step).entry;
                // Height is checked as well as ground distance: an NPC straight below an entry 3 m
                // up is at flat distance 0 but must not start the ride.
                const bool at_entry = flat_distance(at.own, entry) < 0.6f &&
                                      std::fabs(at.own.y - feet_below - entry[1]) < 0.6f;
                if (at_entry) {
                    mind.plan.erase(mind.plan.begin());
                    Ride ride;
                    if (const auto* climb = std::get_if<ClimbStep>(&step)) {
                        ride.step = *climb;
                    } else {
                        ride.step = std::get<LiftRideStep>(step);
                        ride.phase = ride_waiting;
                    }
                    ride.started = now;
                    mind.ride = ride;
                    drop_path(mind);
                    const RideOutcome outcome = run_ride(world, id, mind, at.own, at.yaw);
                    if (outcome == RideOutcome::go_on) return;
                    after_ride(outcome);
                } else {
                    intent.point = entry;
                }
            }
        }
    }
    std::optional<NavPoint> walk_to;
    bool stand_still = false;
    const std::uint32_t two_seconds = ticks_of(world, 2);
    // Never 0, because it is a divisor in the remainder tests below.
    const std::uint32_t period = two_seconds < 2 ? 1 : two_seconds;
    if (intent.walk) {
        const NavPoint p = intent.point;
        bool stored = true;
        // A path is kept while the destination stays within 1.5 m of the one it was made for. The
        // distance is taken from the stored goal, so small moves of a chased target add up until
        // they force a new search.
        if (!mind.path || distance3(mind.path->goal, p) > 1.5f) {
            std::vector<NavPoint>& found = npcs_scratch(world).path;
            const PathFound answer = find_npc_path_into(world, point_of(at.own), p, true, found);
            // No route gives a path of one point, straight to the destination. A used-up search
            // budget leaves an old path in use; without one the NPC walks straight at the point
            // for this tick and stores nothing, so the next tick asks again.
            if (answer == PathFound::path) {
                walk_path(mind, found, p);
            } else if (answer == PathFound::none) {
                walk_path(mind, std::span(&p, 1), p);
            } else if (!mind.path) {
                stored = false;
                walk_to = p;
            }
            // Only a destination more than 1.5 m from the last one starts progress afresh. A new
            // search for much the same place leaves it alone here, otherwise the regular searches
            // below would restart the ten seconds each time.
            if (stored && answer != PathFound::busy &&
                !(mind.progress && distance3(mind.progress->toward, p) <= 1.5f)) {
                mind.progress.reset();
                mind.stuck_reported = false;
            }
        }
        if (stored && mind.path) {
            MindPath& path = *mind.path;
            // Passes all points already within 0.5 m, several in one tick if they lie close
            // together, so the NPC does not turn back for one it has reached.
            while (path.cursor < path.points.size() &&
                   flat_distance(at.own, path.points[path.cursor]) <= 0.5f)
                ++path.cursor;
            if (path.cursor >= path.points.size()) {
                stand_still = true;
            } else {
                walk_to = path.points[path.cursor];
                // Progress is the flat distance to the destination itself, not to the next path
                // point. It counts only when it beats the best by more than 0.25 m: from a best of
                // 8, reaching 7.8 changes nothing and 7.7 restarts the clock.
                const float d = flat_distance(at.own, p);
                if (!mind.progress) {
                    mind.progress = Progress{p, d, now};
                } else if (d < mind.progress->best - 0.25f) {
                    mind.progress->best = d;
                    mind.progress->since = now;
                    mind.stuck_reported = false;
                } else if (now - mind.progress->since > ticks_of(world, 10) &&
                           !mind.stuck_reported) {
                    // Ten seconds without progress: announce it and forget the path, plan, ride,
                    // move order and wander point, so that the next tick decides anew. The NPC
                    // stands for the rest of this one.
                    report_stuck(world, id, mind);
                    drop_path(mind);
                    mind.plan.clear();
                    mind.ride.reset();
                    mind.move_order = false;
                    mind.wander.reset();
                    walk_to.reset();
                    stand_still = true;
                } else if (now != mind.progress->since &&
                           (now - mind.progress->since) % period == 0) {
                    // Every two seconds without progress the path is dropped, so that the next
                    // tick searches again from where the NPC now stands.
                    drop_path(mind);
                }
            }
        }
    } else {
        // An NPC that is not walking makes no progress by choice, and must not be counted as stuck
        // when it sets off again.
        mind.progress.reset();
    }
    ControlInput in;
    if (intent.attack) {
        in = steer_input(at.own, at.yaw, std::nullopt, intent.point);
    } else if (!stand_still && walk_to) {
        in = steer_input(at.own, at.yaw, walk_to, std::nullopt);
    } else {
        in = steer_input(at.own, at.yaw, std::nullopt, std::nullopt);
    }
    // On the same two-second beat the NPC also jumps, which may clear a low obstacle. The first
    // comparison is needed because progress begun on this tick has an age of 0, which would pass
    // the remainder test.
    if (mind.progress && now != mind.progress->since && (now - mind.progress->since) % period == 0)
        in.jump = in.jump_held = 1;
    drive(world, id, in);
}

}  // namespace

// Depends on its arguments alone, and an aim wins over a walk. With neither, the input just keeps
// the yaw given.
ControlInput steer_input(Vec3 own, float yaw, const std::optional<NavPoint>& walk,
                         const std::optional<NavPoint>& aim) {
    ControlInput in;
    in.yaw = yaw;
    if (aim) {
        const float dx = (*aim)[0] - own.x, dz = (*aim)[2] - own.z;
        // A yaw of 0 faces -z, hence the negated arguments: a target 5 m towards -z gives 0, and
        // one towards +x gives minus a quarter turn.
        in.yaw = std::atan2(-dx, -dz);
        // Measured from the eyes. The minimum of 0.01 m keeps the ground distance above zero when
        // the target is straight overhead or below.
        in.pitch = std::atan2((*aim)[1] - (own.y + eye_above), std::max(std::hypot(dx, dz), 0.01f));
        in.primary = 1;
        return in;
    }
    // Closer than 5 cm the direction to the point is too unsteady to turn towards, so the NPC
    // stands.
    if (walk && flat_distance(own, *walk) > 0.05f) {
        const float dx = (*walk)[0] - own.x, dz = (*walk)[2] - own.z;
        in.stick = {0, -1};
        in.yaw = std::atan2(-dx, -dz);
        // Jumps when the point is more than 0.25 m above the feet: standing at height 0, a point
        // at 0.3 makes it jump and one at 0.2 does not.
        if ((*walk)[1] > own.y - feet_below + 0.25f) in.jump = in.jump_held = 1;
    }
    return in;
}

namespace {
ControlInput steer(Vec3 own, float yaw, const std::optional<NavPoint>& walk) {
    return steer_input(own, yaw, walk, std::nullopt);
}

// One NPC's step: what it perceives and knows this tick, and what it decides, handed from
// step to step. `npc` is the record as the tick found it; `state` is the state decided.
struct NpcStep {
    // `step_npc` fills the first seven members by position, so their order matters. `home` and
    // `state` start from `own` and `npc` and must stay declared after them.
    World& world;
    NpcsScratch& scratch;
    ScriptId id;
    const NpcRecord& npc;
    Mind& mind;
    const KindProfile& profile;
    Vec3 own;
    Vec3 home = own;
    std::optional<ScriptId> seen_target;
    std::optional<ScriptId> target;
    std::optional<Vec3> target_at;
    bool in_sight = false;
    double health_fraction = 1.0;
    std::optional<WeaponDef> weapon;
    std::optional<Vec3> leader_at;
    std::optional<NavPoint> patrol_point;
    std::uint16_t state = npc.state;
    bool has_target = false;
    Intent intent;
};

void walk_to(NpcStep& s, NavPoint p) {
    s.intent.point = p;
    s.intent.walk = true;
}

// Step: one `Attacked` for the newest hit however many landed this tick.
void report_newest_hit(World& world, ScriptId id, Mind& mind) {
    const auto hit_kind = world::kind_of(world, &NpcsContext::hit_confirm);
    if (!hit_kind) return;
    // Read in place (a copy lands in `spare` for an engine kind): the event is built first.
    std::optional<ValueList> spare;
    const ValueList* hit = world::component_values_or_copy(world, id, *hit_kind, spare);
    if (!hit) return;
    const std::int64_t seq = field_of(*hit, &HitConfirmRecord::seq);
    // Hits carry a rising number, and one not above the last announced is old news. If 4 was the
    // last and the record now shows 6, a single event goes out and 5 is never announced by itself.
    if (seq <= mind.hit_seq) return;
    mind.hit_seq = seq;
    world::emit_event(world, &NpcsContext::attacked,
                      NpcAttacked{id, field_of(*hit, &HitConfirmRecord::target),
                                  field_of(*hit, &HitConfirmRecord::damage)});
}

// Step: the home point (where the NPC stands without one), and a forced target dropped once
// it is gone or dead.
void read_home(NpcStep& s) {
    if (const auto home_kind = world::kind_of(s.world, &NpcsContext::home)) {
        std::optional<ValueList> spare;
        if (const ValueList* h = world::component_values_or_copy(s.world, s.id, *home_kind, spare))
            s.home = field_of(*h, &HomeRecord::position);
    }
    Mind& mind = s.mind;
    if (mind.forced_target && (!s.world.script_ids.contains(*mind.forced_target) ||
                               dead_state(s.world, *mind.forced_target)))
        mind.forced_target.reset();
}

// Step: perception. The scan for an enemy runs every `scan_every` ticks (staggered by id); in
// between the last scan's answer stands while that target lives.
void perceive(NpcStep& s) {
    World& world = s.world;
    const auto aggro = static_cast<float>(s.profile.aggro);
    // A returning NPC ignores enemies, and a forced target makes looking needless. The negated
    // test also stops on an aggro range that is not a number.
    if (s.npc.state == npc_return || s.mind.forced_target || !(aggro > 0)) return;
    const std::optional<Seen> last = seen_of(world, s.id);
    std::optional<ScriptId> found;
    // NPC 7 scans only on ticks such as 8, 13 and 18, where tick plus id divides by 5. Without an
    // earlier scan it looks at once, say on tick 6; tick 8 is then too soon, and the next scan
    // comes on 13.
    if (last &&
        (world.tick - last->scanned_at < scan_every || (world.tick + s.id) % scan_every != 0)) {
        found = last->target;
    } else {
        found = scan(world, s.scratch, s.id, s.npc, s.own, aggro);
        // An empty answer is stored too, so an NPC that sees nobody also waits for its next turn.
        set_seen(world, s.id, Seen{world.tick, found});
    }
    // The stored answer may be several ticks old, so the target may have died or been removed
    // since.
    if (found && world.script_ids.contains(*found) && npc_is_alive(world, *found))
        s.seen_target = found;
}

// Step: the target (a forced one, else the one seen, else the one chased while it stays
// within twice the aggro range) and whether it is in sight.
void choose_target(NpcStep& s) {
    World& world = s.world;
    const NpcRecord& npc = s.npc;
    const auto aggro = static_cast<float>(s.profile.aggro);
    if (npc.state != npc_return) {
        s.target = s.mind.forced_target ? s.mind.forced_target : s.seen_target;
        if (!s.target && npc.state == npc_chase && npc.target) {
            const std::optional<Vec3> at = npc_position(world, *npc.target);
            if (at && std::hypot(at->x - s.own.x, at->y - s.own.y, at->z - s.own.z) <= 2 * aggro &&
                hostile_to_team(world, npc.team, *npc.target) && npc_is_alive(world, *npc.target))
                s.target = npc.target;
        }
    }
    if (!s.target) return;
    s.target_at = npc_position(world, *s.target);
    if (!s.target_at) {
        s.target.reset();
    } else {
        // The seen target counts as in sight without a second ray, even between scans. A forced or
        // remembered target gets its own sight test.
        s.in_sight = (s.seen_target && s.target == s.seen_target) ||
                     npc_sees(world, s.scratch, s.own, *s.target_at, s.id, *s.target);
    }
}

// Step: a wandering or chasing NPC keeps its wander point until it is reached or its time is
// up, then draws a new one 2 to 8 m from home.
void pick_wander_point(NpcStep& s) {
    World& world = s.world;
    Mind& mind = s.mind;
    if (s.npc.behaviour != npc_wander && s.npc.behaviour != npc_chase) return;
    const bool keep = mind.wander && world.tick < mind.wander->until &&
                      flat_distance(s.own, mind.wander->point) > 1.0f;
    if (keep) return;
    // Separate declarators run in order, so angle, radius and time take the random draws in that
    // sequence; swapping them changes where a given random sequence sends the NPC.
    const double a = random_unit(world), r = random_unit(world), t = random_unit(world);
    const float angle = static_cast<float>(a) * 2.0f * std::numbers::pi_v<float>;
    // A draw of 0 gives 2 m, and 0.5 gives 5 m.
    const float radius = static_cast<float>(r) * 6.0f + 2.0f;
    const NavPoint candidate = {s.home.x + std::cos(angle) * radius, s.home.y - feet_below,
                                s.home.z + std::sin(angle) * radius};
    // The point is moved to walkable ground within 2 m if there is some, and otherwise kept as
    // drawn.
    const NavPoint point = nearest_walkable_point(world, candidate, 2).value_or(candidate);
    // Kept for 3 to 6 seconds. The sum is made in 64 bits and capped, because a wrapped tick would
    // lie in the past and end the wander at once.
    const std::uint64_t until = std::uint64_t{world.tick} + ticks_of(world, t * 3 + 3);
    mind.wander =
        WanderPoint{point, static_cast<std::uint32_t>(std::min<std::uint64_t>(until, UINT32_MAX))};
}

// Step: the facts the decision reads: health, the weapon, the leader and the patrol point
// (moved on to the next once reached).
void gather_facts(NpcStep& s) {
    World& world = s.world;
    // An NPC without health keeps a fraction of 1. A maximum below 1 counts as 1, which avoids
    // dividing by zero.
    if (const std::optional<HealthInfo> h = health_of(world, s.id))
        s.health_fraction = h->current / std::max(h->max, 1.0);
    if (!s.profile.weapon.empty()) s.weapon = weapons::weapon_by_name(world, s.profile.weapon);
    if (s.npc.leader) s.leader_at = npc_position(world, *s.npc.leader);
    const auto patrol_kind = world::kind_of(world, &NpcsContext::patrol);
    if (!patrol_kind) return;
    std::optional<ValueList> spare;
    const ValueList* p = world::component_values_or_copy(world, s.id, *patrol_kind, spare);
    if (!p) return;
    const std::span<const Value> list = field_of(*p, &PatrolRecord::points);
    if (list.empty()) return;
    std::uint64_t& index = s.mind.patrol_index;
    // The remainder keeps the index valid when the list has become shorter: index 5 in a list of 4
    // means point 1, and once that is reached the next is 2.
    std::uint64_t i = index % list.size();
    if (flat_distance(s.own, point_of(vec3_of(&list[i]))) <= 1.0f) {
        index = (index + 1) % list.size();
        i = index;
    }
    s.patrol_point = point_of(vec3_of(&list[i]));
}

// Step, with a target: leash back home, flee (by behaviour or low health) or chase, attacking
// when the weapon reaches a target in sight; a new target is announced.
void decide_against_target(NpcStep& s, float home_distance) {
    const NpcRecord& npc = s.npc;
    const Vec3 own = s.own;
    s.has_target = true;
    const float leash = static_cast<float>(s.profile.leash);
    const auto flee_at = s.profile.flee_at;
    // The leash comes before fleeing and fighting, and a leash of 0 turns it off. `has_target` is
    // cleared so that the record loses its target, although `s.target` stays set.
    if (leash > 0 && home_distance > leash) {
        s.state = npc_return;
        s.has_target = false;
        walk_to(s, feet_of(s.home));
    } else if (npc.behaviour == npc_flee || (flee_at > 0 && flee_at > s.health_fraction)) {
        s.state = npc_flee;
        // The unit direction away from the target. When both stand on the same spot there is none,
        // so +z is used. From (3, 4) on the ground with the target at the origin it is (0.6, 0.8),
        // and 6 m on lies (6.6, 8.8).
        float dx = own.x - s.target_at->x, dz = own.z - s.target_at->z;
        const float len = std::hypot(dx, dz);
        if (!(len > 0) || !std::isfinite(len)) {
            dx = 0, dz = 1;
        } else {
            dx /= len, dz /= len;
        }
        walk_to(s, {own.x + dx * 6, own.y - feet_below, own.z + dz * 6});
    } else {
        s.state = npc_chase;
        const Vec3 at = *s.target_at;
        const float d = std::hypot(at.x - own.x, at.y - own.y, at.z - own.z);
        const std::optional<WeaponDef>& weapon = s.weapon;
        // Attacks start a little inside the weapon's range: 1.6 m for a melee range of 2, and 45 m
        // for another weapon's range of 50.
        const double reach =
            weapon ? (weapon->kind == WeaponKind::melee ? 0.8 : 0.9) * weapon->range : 0;
        if (weapon && s.in_sight && d <= reach) {
            // The same height that `npc_sees` looks at, so the aim follows the line that was
            // tested.
            s.intent.point = {at.x, at.y - chest_below, at.z};
            s.intent.attack = true;
        } else {
            walk_to(s, feet_of(at));
        }
    }
    // The record still holds last tick's target here, as `step_npc` writes it later. That makes
    // this one event per change and not one per tick.
    if (s.has_target && s.target != npc.target)
        world::emit_event(s.world, &NpcsContext::aggro, NpcAggro{s.id, s.target});
}

// Step, without a target: the behaviour's own walk (wander, patrol, follow, guard).
void decide_by_behaviour(NpcStep& s, float home_distance) {
    const Vec3 own = s.own;
    // Behaviours and states share one numbering, so the behaviour can be stored as the state. A
    // behaviour without a case below, such as fleeing with nobody to flee from, leaves the NPC
    // standing.
    s.state = s.npc.behaviour;
    switch (s.npc.behaviour) {
        case npc_wander:
        case npc_chase:
            if (s.mind.wander) walk_to(s, s.mind.wander->point);
            break;
        case npc_patrol:
            if (s.patrol_point) walk_to(s, *s.patrol_point);
            break;
        case npc_follow:
            // The 3 m gap keeps a follower from pushing into its leader.
            if (s.leader_at && flat_distance(own, point_of(*s.leader_at)) > 3.0f)
                walk_to(s, feet_of(*s.leader_at));
            break;
        case npc_guard:
            if (home_distance > 1.0f) walk_to(s, feet_of(s.home));
            break;
        default:
            break;
    }
}

// Step: the decision. A returning NPC walks home; otherwise a target, a move order or the
// behaviour decides. Leaving the return state heals the NPC to full.
void decide(NpcStep& s) {
    const NpcRecord& npc = s.npc;
    const float home_distance = flat_distance(s.own, point_of(s.home));
    // The state is left as it was, so return lasts until the NPC is within 1 m of home. On the
    // tick it arrives there is still no target, and the move order or behaviour decides.
    if (npc.state == npc_return && home_distance > 1.0f) {
        walk_to(s, feet_of(s.home));
    } else if (s.target && npc.state != npc_return) {
        decide_against_target(s, home_distance);
    } else if (s.mind.move_order) {
        s.state = npc_move;
        // The goal is at foot height already, so it is not lowered.
        walk_to(s, point_of(npc.goal));
    } else {
        decide_by_behaviour(s, home_distance);
    }
    if (npc.state == npc_return && s.state != npc_return) {
        const std::optional<HealthInfo> health = health_of(s.world, s.id);
        // The amount is the whole maximum, enough to fill up from any level. Without health it is
        // 0.
        const std::array<Value, 2> args = {Value::entity(s.id),
                                           Value::number(health ? health->max : 0)};
        (void)world::call_function(s.world, &NpcsContext::heal, args);
    }
}

// Step: a move order is over at its goal: `Arrived` on the goal's floor, stuck otherwise.
// Entering return or flight drops the path.
void finish_move_order(NpcStep& s, bool busy) {
    World& world = s.world;
    Mind& mind = s.mind;
    const NpcRecord& npc = s.npc;
    // With a plan or ride under way the NPC may only be passing over or under the goal, so the
    // order stays open.
    if (s.state == npc_move && !busy && flat_distance(s.own, point_of(npc.goal)) <= 1.0f) {
        const bool floors = npcs_settings(world).floors;
        // Where the scene has floors, feet more than 1.5 m above or below the goal do not count as
        // arrived: a goal at height 4 with the feet at 0 is reported as stuck.
        const bool same_floor = !floors || std::fabs(s.own.y - feet_below - npc.goal.y) <= 1.5f;
        mind.move_order = false;
        drop_path(mind);
        s.state = npc.behaviour;
        s.intent.walk = false;
        if (same_floor) {
            world::emit_event(world, &NpcsContext::arrived, NpcEntity{s.id});
        } else if (!mind.stuck_reported) {
            report_stuck(world, s.id, mind);
        }
    }
    // Compared with the recorded state, so the path is dropped only on the tick the state is
    // entered and not on each tick of the way home.
    if (s.state != npc.state && (s.state == npc_return || s.state == npc_flee)) drop_path(mind);
}
}  // namespace

void step_npc(World& world, ScriptId id, NpcRecord npc, Mind& mind) {
    // A stunned NPC skips everything, timers and plans included, and takes them up again when the
    // stun ends.
    if (status_multipliers(world, id).stunned) {
        drive(world, id, standing(world, id));
        return;
    }
    // Stands in for a kind that has no profile. It is static because `NpcStep` only holds a
    // reference to it.
    static const KindProfile undeclared;
    const KindProfile* profile = kind_profile(world, npc.kind);
    report_newest_hit(world, id, mind);
    const std::optional<Vec3> own = npc_position(world, id);
    if (!own) return;
    NpcStep s{world, npcs_scratch(world), id, npc, mind, profile ? *profile : undeclared, *own};
    read_home(s);
    perceive(s);
    choose_target(s);
    pick_wander_point(s);
    gather_facts(s);
    decide(s);
    // Taken after the decision and before the move order is closed, so that `finish_move_order`
    // and `locomote` work from the same answer.
    const bool busy = !mind.plan.empty() || mind.ride.has_value();
    finish_move_order(s, busy);

    const std::optional<ScriptId> target = s.has_target ? s.target : std::nullopt;
    // `s.npc` refers to this same record, so it may change only now that the steps have run.
    // Writing only on a difference spares a store write per NPC and tick.
    if (s.state != npc.state || target != npc.target) {
        npc.state = s.state;
        npc.target = target;
        (void)world::set_record(world, id, &NpcsContext::npc, npc);
    }
    locomote(world, id, mind, s.intent,
             Locomotion{*own, yaw_of(world, id), busy, s.state, point_of(npc.goal)});
}

void run_brains(World& world) {
    // NPCs are the server's: a client's mirror copy only shows them.
    if (world.mirror) return;
    NpcsScratch& scratch = npcs_scratch(world);
    holders_into(world, &NpcsContext::npc, scratch.brains);
    if (scratch.brains.empty()) return;
    mark_nav_stale(world);
    // Cars move before any NPC steps, so a rider is placed against the car's position after this
    // tick's move.
    if (first_holder(world, &NpcsContext::lift)) move_lift_cars(world, scratch.brains);
    for (const ScriptId id : scratch.brains) {
        // The list was gathered before the loop, so an NPC removed since then is skipped.
        const std::optional<NpcRecord> npc = npc_of(world, id);
        if (!npc) continue;
        // Each way on from here either puts the mind back or destroys the NPC. A new early exit
        // has to do the same, or the plan, path and timers are lost.
        Mind mind = take_mind(world, id);
        if (npc->state == npc_dead) {
            // A corpse without a removal time goes at once; otherwise it stands until its tick
            // comes.
            if (!mind.remove_at || world.tick >= *mind.remove_at) {
                destroy_npc(world, id);
                continue;
            }
            drive(world, id, standing(world, id));
            set_mind(world, id, std::move(mind));
            continue;
        }
        // The outer optional says whether the NPC is dead. The inner id may be empty and goes out
        // with the `died` event.
        const std::optional<std::optional<ScriptId>> dead = dead_state(world, id);
        if (!dead) {
            step_npc(world, id, *npc, mind);
            set_mind(world, id, std::move(mind));
            continue;
        }
        // The tick of death. Recording the dead state sends later ticks into the corpse branch
        // above, so the event goes out once.
        NpcRecord corpse = *npc;
        corpse.state = npc_dead;
        corpse.target.reset();
        put_if_changed(world, id, &NpcsContext::npc, corpse);
        const double seconds = npcs_settings(world).corpse_seconds;
        // With 3 corpse seconds at 60 ticks a second, an NPC that dies on tick 1000 is removed on
        // tick 1180.
        mind.remove_at = world.tick + ticks_of(world, seconds);
        drop_path(mind);
        mind.move_order = false;
        world::emit_event(world, &NpcsContext::died, NpcDied{id, *dead});
        set_mind(world, id, std::move(mind));
    }
}

}  // namespace morva::blocks
