/*
 * Steps the balls and flippers of a server world by one tick. Flipper targets are settled from
 * held actions, world state is copied into records for the solver, all balls are solved together,
 * and only then are the outcomes written back. Flippers move last, from the same angles and
 * targets the solver was given. Contact pairs, trigger pairs and rest poses outlive the tick in
 * `BallsState`, so a lasting touch raises one event instead of one per tick.
 */
#include "morva/morva-blocks/blocks/balls/live/roll.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "morva/morva-ball/box_tests.h"
#include "morva/morva-ball/flipper.h"
#include "morva/morva-ball/solve.h"
#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;
using world::World;

namespace {

ball::TriggerShape shape_of(const TriggerBox& t) { return {t.centre, t.rotation, t.half}; }

// With an owner, that player's input alone counts and `joined` is ignored. Without one, a single
// joined player holding the action is enough, and with nobody joined the answer is false.
bool held_by_anyone(const World& world, const FlipperRecord& flipper,
                    std::span<const ScriptId> joined) {
    if (flipper.owner) return world::action_held(world, *flipper.owner, flipper.action);
    return std::any_of(joined.begin(), joined.end(), [&](ScriptId player) {
        return world::action_held(world, player, flipper.action);
    });
}

// The room one `roll` run works in, kept between ticks (a world resource) so that a steady
// tick allocates nothing: the joined players, the holders of the ball and flipper kinds, the
// flipper and ball records (`flippers` holds at least `flipper_count` records, the ones past it
// kept for the room of their actions), the scene and the solver's context, input, room and
// outcomes, the bumpers a ball hit, the pushes of dynamic bodies, and what a ball still
// touches. Only the system uses it, never code that its writes call into.
struct RollScratch {
    std::vector<ScriptId> players;
    std::vector<ScriptId> ball_ids, flipper_ids, holders;
    std::vector<FlipperRecord> flippers;
    std::size_t flipper_count = 0;
    std::vector<BallRecord> balls;
    std::vector<ScriptId> record_ids, record_flipper_ids;
    BallScene scene;
    std::vector<ball::ColliderId> near;
    std::vector<physics::BodyHandle> found;
    ball::BallContext context;
    std::vector<ball::BallBody> bodies;
    std::vector<ball::FlipperBar> bars;
    ball::SolveRoom solve;
    std::vector<ball::BallOutcome> outcomes;
    std::vector<std::pair<ScriptId, float>> hits;
    ball::ColliderMap<Vec3> pushes;
    std::vector<physics::Penetration> touching;
};

// Keeps the ball's bumper pairs it still touches or hit this tick; raises `Hit` for new ones.
void follow_bumpers(World& world, BallsState& state, ScriptId ball, float radius,
                    const ball::BallOutcome& o, std::span<const std::pair<ScriptId, float>> hits,
                    std::vector<physics::Penetration>& touching) {
    // The margin is a tenth of the radius but at least 0.01, so a ball resting a hair away from a
    // bumper still counts as touching and raises no second `Hit`. Radius 0.2 gives 0.22; radius
    // 0.05 gives 0.06, as 0.005 is under the floor.
    const float reach = radius + std::max(0.1f * radius, 0.01f);
    // Pairs sort by ball first, so one ball's bumpers are adjacent and the walk ends at the next
    // ball's pair. Erasing invalidates the iterator, hence the step through the result of `erase`.
    for (auto it = state.contacts.lower_bound({ball, 0});
         it != state.contacts.end() && it->first == ball;) {
        const ScriptId bumper = it->second;
        bool keep = false;
        if (const auto body = world::scene::part_body_handle(world, bumper);
            body && world.physics) {
            const physics::BodyHandle handle = body->first;
            world.physics->shape_penetrations_into(
                physics::BallShape{reach}, o.state.position, Quat{},
                [handle](physics::BodyHandle other) { return other == handle; }, touching);
            keep = !touching.empty();
        }
        // A hit this tick keeps the pair even when the ball has bounced out of reach by the end of
        // the tick, or when the bumper has no body to test.
        keep = keep || std::any_of(hits.begin(), hits.end(),
                                   [&](const auto& h) { return h.first == bumper; });
        it = keep ? std::next(it) : state.contacts.erase(it);
    }
    // `insert` tells whether the pair is new: a bumper still in the set stays silent, while one
    // dropped in an earlier tick can raise `Hit` again.
    for (const auto& [bumper, speed] : hits) {
        if (state.contacts.insert({ball, bumper}).second)
            world::emit_event(world, &BallsContext::hit, BallHit{ball, bumper, speed});
    }
}

// Pairs already in `inside` are judged by the ball's end point, the others by its whole path. A
// fast ball that crosses a box within the tick raises `Enter` and then `Leave`, takes the count
// from 0 to 1 and back, and is not added to the set.
void follow_triggers(World& world, BallsState& state, ScriptId ball, float radius,
                     const ball::BallOutcome& o, std::span<const TriggerBox> triggers) {
    const Vec3 end = o.path.empty() ? Vec3{} : o.path.back();
    for (const TriggerBox& t : triggers) {
        const ball::TriggerShape box = shape_of(t);
        const bool now = ball::point_in_box(end, radius, box);
        const std::pair<ScriptId, ScriptId> pair{ball, t.id};
        if (state.inside.contains(pair)) {
            if (now) continue;
            world::emit_event(world, &BallsContext::leave, BallAtTrigger{ball, t.id});
            bump_trigger_count(world, t.id, -1);
            state.inside.erase(pair);
            continue;
        }
        if (ball::path_hits_box(o.path, radius, box)) {
            world::emit_event(world, &BallsContext::enter, BallAtTrigger{ball, t.id});
            bump_trigger_count(world, t.id, 1);
            if (now) {
                state.inside.insert(pair);
            } else {
                world::emit_event(world, &BallsContext::leave, BallAtTrigger{ball, t.id});
                bump_trigger_count(world, t.id, -1);
            }
        } else if (now) {
            state.inside.insert(pair);
        }
    }
}

}  // namespace

float prop_mass(const World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &BallsContext::grabbable);
    const ValueList* grabbable = kind ? world::component_values(world, entity, *kind) : nullptr;
    float mass = 200;
    if (grabbable) {
        mass = static_cast<float>(field_of(*grabbable, &GrabbableRecord::mass));
    } else if (const auto extent = part_extent(world, entity)) {
        mass = 200 * extent->x * extent->y * extent->z;
    }
    // NaN needs its own test: `std::max` compares with `<`, which is false for NaN, so it would
    // return the NaN and pass it on as a mass. Zero, negative and very small masses rise to 0.05.
    return std::isnan(mass) ? 0.05f : std::max(mass, 0.05f);
}

BallsState& balls_state(World& world) { return world.store.resource_or_insert<BallsState>(); }

// An entity without the component is left alone. When the component holds no value at `field`,
// there is nothing to compare with and the write is attempted; its result is dropped.
void write_field_if_changed(World& world, ScriptId entity, std::optional<world::KindIndex> k,
                            std::uint16_t field, Value value) {
    if (!k) return;
    std::optional<ValueList> spare;
    const ValueList* held = world::component_values_or_copy(world, entity, *k, spare);
    if (!held) return;
    if (const Value* now = item_at(*held, field); now && block_values_equal(*now, value)) return;
    (void)world::apply_world_op(world, world::op::SetField{entity, *k, field, std::move(value)});
}

namespace {

// The entity's Transform where the store holds it; null without one.
const world::Transform* held_transform(const World& world, ScriptId entity) {
    const auto stored = world::entity_by_id(world, entity);
    return stored && world.store.alive(*stored) ? world.store.get<world::Transform>(*stored)
                                                : nullptr;
}

}  // namespace

// Position (field 0) and rotation (field 2) are compared and written separately, so a ball that
// slides without turning changes one field. Equality is exact, with no tolerance, and an entity
// without a held Transform is left alone.
void set_pose(World& world, ScriptId entity, Vec3 position, Quat rotation) {
    // Compared with the Transform where it is held, not with a copy of its values; read again
    // after the position's write, which stores the held rotation as checked.
    const auto kind = world::kind_of(world, &BallsContext::transform);
    if (!kind) return;
    const world::Transform* now = held_transform(world, entity);
    if (now && !(now->position == position))
        (void)world::apply_world_op(world,
                                    world::op::SetField{entity, *kind, 0, Value::vec3(position)});
    now = held_transform(world, entity);
    if (now && !(now->rotation == rotation))
        (void)world::apply_world_op(
            world, world::op::SetField{entity, *kind, 2, Value::rotation(rotation)});
}

// The sum is held at 0 before it is compared, so a count of 0 with a delta of -1 gives 0 again and
// writes nothing.
void bump_trigger_count(World& world, ScriptId trigger, std::int64_t delta) {
    const auto kind = world::kind_of(world, &BallsContext::ball_trigger);
    const ValueList* values = kind ? world::component_values(world, trigger, *kind) : nullptr;
    if (!values) return;
    const std::int64_t now = field_of(*values, &BallTriggerRecord::balls);
    write_field_if_changed(world, trigger, &BallsContext::ball_trigger, &BallTriggerRecord::balls,
                           Value::integer(std::max<std::int64_t>(now + delta, 0)));
}

void roll_system(World& world) {
    if (world.mirror) return;
    RollScratch& room = world.store.resource_or_insert<RollScratch>();
    balls_holders_into(world, &BallsContext::ball, room.ball_ids);
    // Sorted ids fix the order in which balls are solved, written and reported, whatever order the
    // holders came in.
    std::sort(room.ball_ids.begin(), room.ball_ids.end());

    room.flipper_count = 0;
    balls_holders_into(world, &BallsContext::flipper, room.flipper_ids);
    for (ScriptId id : room.flipper_ids) {
        const auto transform = world::transform_of(world, id);
        if (!transform) continue;
        make_kinematic(world, id);
        BallsState& state = balls_state(world);
        auto rest = state.rest_poses.find(id);
        // The first tick that sees a flipper takes its current Transform as the rest pose. Later
        // ticks must reuse the stored one: by then the Transform may be swung, and taking it again
        // would add one swing onto another.
        if (rest == state.rest_poses.end()) {
            rest = state.rest_poses
                       .emplace(id, RestPose{transform->position,
                                             rotation::rotation_yaw(transform->rotation),
                                             transform->rotation})
                       .first;
        }
        const RestPose pose = rest->second;
        // A slot is added only when all are in use. The count moves on only after a successful
        // build, so after a failed one the next flipper reuses the same slot.
        if (room.flipper_count == room.flippers.size()) room.flippers.emplace_back();
        if (build_flipper_record_into(world, id, pose, room.flippers[room.flipper_count]))
            ++room.flipper_count;
    }
    const std::span<FlipperRecord> flippers(room.flippers.data(), room.flipper_count);

    std::vector<ScriptId>& joined = room.players;
    world::joined_player_ids_into(world, joined);
    for (FlipperRecord& f : flippers) {
        // Without an action the target stays as the record was built, so a flipper raised by
        // `flip` is not lowered here. With an action, the held state overrides the stored
        // `raised`.
        if (f.action.empty()) continue;
        const bool held = held_by_anyone(world, f, joined);
        const bool raised = f.bar.target_angle != 0;
        if (held == raised) continue;
        // The record is changed along with the component, because the solver and the swing later
        // in this tick read the record.
        f.bar.target_angle = held ? f.signed_swing : 0;
        write_field_if_changed(world, f.id, &BallsContext::flipper, &FlipperComponent::raised,
                               Value::boolean(held));
    }

    std::vector<BallRecord>& balls = room.balls;
    balls.clear();
    // With no balls the tick still goes on while a flipper is off its target, so that its swing
    // can finish. The test follows the action loop so that a press or release in this tick counts.
    if (room.ball_ids.empty()) {
        if (std::all_of(flippers.begin(), flippers.end(),
                        [](const FlipperRecord& f) { return f.bar.angle == f.bar.target_angle; }))
            return;
    }
    for (ScriptId id : room.ball_ids) {
        make_kinematic(world, id);
        // A ball whose record cannot be built is left out, so from here on indexes follow `balls`
        // and not `ball_ids`.
        if (auto record = build_ball_record(world, id)) balls.push_back(*record);
    }

    room.record_ids.clear();
    room.record_flipper_ids.clear();
    for (const BallRecord& b : balls) room.record_ids.push_back(b.id);
    for (const FlipperRecord& f : flippers) room.record_flipper_ids.push_back(f.id);
    BallScene& scene = room.scene;
    build_ball_scene_into(world, room.record_ids, room.record_flipper_ids, scene, room.holders);
    const float dt = scene.tick_length;

    bodies_near_balls_into(world, balls, dt, room.near, room.found);
    ball::BallContext& context = room.context;
    ball_context_into(world, scene, room.near, context);
    // Dynamic props near the balls, with their masses.
    for (ball::ColliderId handle : room.near) {
        if (scene.ignored.contains(handle) || context.masses.contains(handle)) continue;
        const auto entity = world::scene::entity_of_body(world, handle);
        if (!entity) continue;
        const auto body = world::scene::part_body_handle(world, *entity);
        // The handle is checked back against the entity's part body, so a body that is not that
        // part's own is passed over, as is one that is not dynamic (2).
        if (!body || body->first != handle || body->second != 2) continue;
        context.masses[handle] = prop_mass(world, *entity);
    }

    room.bodies.clear();
    // Filled in the order of `balls`, because outcome i is written back to ball i below.
    for (const BallRecord& b : balls) room.bodies.push_back(b.body);
    room.bars.clear();
    for (const FlipperRecord& f : flippers) room.bars.push_back(f.bar);
    std::vector<ball::BallOutcome>& outcomes = room.outcomes;
    ball::solve_balls_into(room.bodies, room.bars, context, dt, room.solve, outcomes);

    ball::ColliderMap<Vec3>& pushes = room.pushes;
    pushes.clear();
    const auto bumper = world::kind_of(world, &BallsContext::bumper);
    for (std::size_t i = 0; i < std::min(outcomes.size(), balls.size()); ++i) {
        const ScriptId b = balls[i].id;
        const ball::BallOutcome& o = outcomes[i];
        set_pose(world, b, o.state.position, o.state.rotation);
        write_field_if_changed(world, b, &BallsContext::ball, &BallComponent::velocity,
                               Value::vec3(o.state.velocity));
        write_field_if_changed(world, b, &BallsContext::ball, &BallComponent::spin,
                               Value::vec3(o.state.spin));
        for (const ball::BallPush& p : o.pushes) {
            Vec3& total = pushes[p.id];
            total = {total.x + p.change.x, total.y + p.change.y, total.z + p.change.z};
        }
        std::vector<std::pair<ScriptId, float>>& hits = room.hits;
        hits.clear();
        for (const ball::BallHit& h : o.hits) {
            if (h.kind != ball::HitKind::world) continue;
            const auto e = world::scene::entity_of_body(world, h.other);
            if (!e || !bumper || !world::has_component(world, *e, *bumper)) continue;
            // A ball can strike the same bumper more than once in a tick; the speed of the first
            // hit is the one reported.
            if (std::none_of(hits.begin(), hits.end(),
                             [&](const auto& x) { return x.first == *e; }))
                hits.emplace_back(*e, h.speed);
        }
        BallsState& state = balls_state(world);
        follow_bumpers(world, state, b, balls[i].body.radius, o, hits, room.touching);
        follow_triggers(world, balls_state(world), b, balls[i].body.radius, o, scene.triggers);
    }
    // Each body gets its own total, so the order of the bodies changes nothing.
    if (world.physics) {
        for (const auto& [body, total] : pushes) world.physics->add_body_velocity(body, total);
    }

    for (FlipperRecord& f : flippers) {
        // At 20 ticks a second, 600 degrees a second moves the angle by 30 degrees. A 50 degree
        // target is therefore reached on the second tick, where the angle stops and the later
        // ticks write nothing.
        const float a = ball::step_flipper_angle(f.bar.angle, f.bar.target_angle, f.bar.speed, dt);
        if (a == f.bar.angle) continue;
        const auto [position, rotation] = flipper_pose(f, a);
        set_pose(world, f.id, position, rotation);
        // The bar's angle is in radians and signed by the flipper's side. Multiplying by `side`
        // makes a swing positive on either side, and the factor turns it into degrees, so about
        // 0.873 radians is stored as 50.
        write_field_if_changed(world, f.id, &BallsContext::flipper, &FlipperComponent::angle,
                               Value::number(std::max(f.side * a * 57.29578f, 0.0f)));
        f.bar.angle = a;
    }
}

}  // namespace morva::blocks
