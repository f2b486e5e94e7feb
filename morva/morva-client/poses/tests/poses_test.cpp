// Where the view draws entities: attachments, seats, the local player with its corrections,
// vehicles, tweens and the step blend; and players carried by the platforms they stand on.
#include "morva/morva-client/poses/poses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-client/poses/riding.h"
#include "morva/morva-client/tests/view_fixture.h"

namespace morva::client {
namespace {

using namespace testing;
using schema::Quat;
using schema::Vec3;

constexpr float half_pi = std::numbers::pi_v<float> / 2;

Quat yaw(float a) { return {0, std::sin(a / 2), 0, std::cos(a / 2)}; }

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A vehicle at `p` turned by `q` whose seat 1 sits `seat` from its centre.
void make_vehicle(ViewWorld& v, world::ScriptId id, Vec3 p, Quat q, Vec3 seat) {
    const ecs::Entity e = v.place(id, p, q);
    v.w().store.insert(e, world::Vehicle{});
    world::vehicle::VehicleBody body;
    body.fit.seats[0] = {true, seat};
    body.fit.seats[1] = {true, seat};
    v.w().store.insert(e, body);
}

void seat(ViewWorld& v, world::ScriptId player, world::ScriptId vehicle, std::uint8_t index) {
    v.w().store.insert(*world::entity_by_id(v.w(), player), world::Seat{vehicle, index});
}

TEST(Poses, AttachmentChains) {
    ViewWorld v;
    for (world::ScriptId id = 1; id <= 6; ++id) v.place(id, {100.0f * id, 0, 0});
    for (world::ScriptId id = 2; id <= 6; ++id) {
        world::set_component(v.w(), id, v.attached,
                             {Ent(id - 1), S(""), V(1, 0, 0), R(0, 0, 0, 1)});
    }
    const PoseFrame frame = build_pose_frame(v.cw, 0, 30);
    // Two links: the grandparent's own pose plus two offsets.
    expect_near(pose_of(v.cw, frame, 3, 0)->position, {102, 0, 0});
    // Five links: only four parents are followed; the fourth (entity 2) stands on its own.
    expect_near(pose_of(v.cw, frame, 6, 0)->position, {204, 0, 0});

    // A turned parent carries the offset round and turns the child.
    v.place(1, {0, 0, 0}, yaw(half_pi));
    const Pose turned = *pose_of(v.cw, frame, 2, 0);
    expect_near(turned.position, {0, 0, -1});
    EXPECT_NEAR(rotation::rotation_yaw(turned.rotation), half_pi, 1e-5);

    // A parent that has no pose (seated in a vehicle that has none) gives none.
    v.place(20, {0, 0, 0});
    v.w().store.insert(*world::entity_by_id(v.w(), 20), world::Vehicle{});
    v.w().store.insert(*world::entity_by_id(v.w(), 20), world::vehicle::VehicleBody{});
    v.w().store.remove<world::Transform>(*world::entity_by_id(v.w(), 20));
    seat(v, 1, 20, 1);
    EXPECT_FALSE(pose_of(v.cw, frame, 1, 0));
    EXPECT_FALSE(pose_of(v.cw, frame, 2, 0));
}

TEST(Poses, SeatsAndVehicles) {
    ViewWorld v;
    v.cw.local_player = 1;
    const Quat pitched =
        rotation::rotation_compose(yaw(half_pi), Quat{0.25881904f, 0, 0, 0.9659258f});
    make_vehicle(v, 10, {5, 0, 0}, pitched, {0, 1, 0});
    v.place(1, {0, 0, 0});
    v.place(2, {0, 0, 0});
    seat(v, 1, 10, 2);  // the local player rides as a passenger
    seat(v, 2, 10, 1);
    // The snapshots show the vehicle elsewhere than its mirror Transform.
    v.cw.interp.pose_history.push_back({{PoseSample{pitched, {7, 0, 0}, 0, 10, 0, false}}, 1});
    const PoseFrame frame = build_pose_frame(v.cw, 0, 30);
    const Pose driver = *pose_of(v.cw, frame, 2, 0);
    const Vec3 up = rotation::rotate_vector(pitched, {0, 1, 0});
    expect_near(driver.position, {7 + up.x, up.y, up.z});
    // Seated entities face the vehicle's heading without its pitch.
    EXPECT_NEAR(driver.rotation.x, 0, 1e-6);
    EXPECT_NEAR(driver.rotation.z, 0, 1e-6);
    EXPECT_NEAR(rotation::rotation_yaw(driver.rotation), half_pi, 1e-4);
    EXPECT_FLOAT_EQ(vehicle_pose(v.cw, frame, 10)->position.x, 7);

    // Driven by the local player: the predicted Transform blended from the step's pose, plus
    // the faded correction.
    seat(v, 1, 10, 1);
    v.cw.step_blend = StepBlend{true, 0, 100, {{10, pitched, {3, 0, 0}}}};
    v.cw.correction_offset = FadingOffset<Vec3>{1, 0, 0, {0, 2, 0}};
    const PoseFrame later = build_pose_frame(v.cw, 50, 30);
    expect_near(vehicle_pose(v.cw, later, 10)->position, {4, 1.8f, 0});
    // The local player's view position in its seat adds the fading seat offset.
    v.cw.seat_offset = FadingOffset<Vec3>{0, 0, 50, {0, 0, 3}};
    const Vec3 seated = local_view_position(v.cw, 50);
    expect_near(seated, {4 + up.x, 1.8f + up.y, up.z + 3});
}

TEST(Poses, LocalPlayerWithCorrections) {
    ViewWorld v;
    v.cw.local_player = 1;
    v.place(1, {1, 0, 0});
    v.place(2, {50, 0, 0});
    world::set_component(v.w(), 1, v.attached, {Ent(2), S(""), V(1, 0, 0), R(0, 0, 0, 1)});
    v.cw.correction_offset = FadingOffset<Vec3>{0, 0, 0, {0, 1, 0}};  // quadratic over 150 ms
    v.cw.seat_offset = FadingOffset<Vec3>{2, 300, 0, {0, 0, 2}};
    // Not seated: its own prediction; its Attached is not followed.
    expect_near(local_view_position(v.cw, 75), {1, 0.25f, 2 * 0.5625f});
    expect_near(local_view_position(v.cw, 400), {1, 0, 0});

    // The drawn yaw: the look yaw, with the smoothing terms only when asked and not in a
    // side-scrolling camera.
    v.cw.last_input.yaw = 1.0f;
    v.cw.last_input.pitch = 0.5f;
    v.cw.yaw_drift = 0.25f;
    v.cw.step_turn = 0.1f;
    v.cw.step_blend = StepBlend{true, 0, 100, {}};
    EXPECT_EQ(local_yaw(v.cw, 50), (std::pair{1.0f, 0.5f}));
    v.cw.smooth_yaw = 1;
    EXPECT_FLOAT_EQ(local_yaw(v.cw, 50).first, 1.0f + 0.25f - 0.05f);
    v.cw.look_override = std::pair{2.0f, 0.0f};
    EXPECT_FLOAT_EQ(local_yaw(v.cw, 50).first, 2.0f + 0.25f - 0.05f);
    v.w().camera.mode_override = 5;  // side_scroller
    EXPECT_FLOAT_EQ(local_yaw(v.cw, 50).first, 2.0f);
}

TEST(Poses, StepBlendAndTweens) {
    struct Case {
        Vec3 entry;
        Vec3 drawn;
    };
    const Case cases[] = {
        {{4, 0, 0}, {2, 0, 0}},        // 4 m away: half way at p = 0.5
        {{11, 0, 0}, {0, 0, 0}},       // over 10 m: a teleport, not smoothed
        {{fnan, 0, 0}, {fnan, 0, 0}},  // not a number counts as near
    };
    for (const Case& c : cases) {
        const StepBlend blend{true, 0, 100, {{7, {}, c.entry}}};
        const Pose p = blend_step(blend, 7, Pose{{}, {0, 0, 0}}, 50);
        if (std::isnan(c.drawn.x)) {
            EXPECT_TRUE(std::isnan(p.position.x));
        } else {
            expect_near(p.position, c.drawn);
        }
    }
    EXPECT_EQ(blend_step(StepBlend{false, 0, 100, {{7, {}, {4, 0, 0}}}}, 7, Pose{}, 50).position,
              (Vec3{}));

    blocks::TweenState keep;  // turns nothing, moves nothing: the base pose stays
    keep.seconds = 1;
    const Pose base{yaw(1), {3, 3, 3}};
    EXPECT_EQ(tween_pose(keep, 0.5, base).position, base.position);
    EXPECT_EQ(tween_pose(keep, 0.5, base).rotation, base.rotation);
    blocks::TweenState turn = keep;  // turns but does not move: keeps the position only
    turn.turn = blocks::TweenTurn::yaw;
    turn.yaw = half_pi;
    const Pose turned = tween_pose(turn, 1.0, base);
    EXPECT_EQ(turned.position, base.position);
    EXPECT_NEAR(rotation::rotation_yaw(turned.rotation), half_pi, 1e-5);
    blocks::TweenState moves = keep;
    moves.to_position = Vec3{10, 0, 0};
    EXPECT_EQ(tween_pose(moves, 0.5, base).position, (Vec3{5, 0, 0}));
    EXPECT_EQ(tween_pose(moves, 0.5, base).rotation, base.rotation);
}

TEST(Poses, TweenedPartsAtThePredictedClockOthersFromSnapshots) {
    ViewWorld v;
    v.place(3, {0, 0, 0});
    v.tween_to(3, {0, 0, 0}, {30, 0, 0}, 1);  // 1 m per tick at 30 Hz
    v.place(4, {9, 9, 9});
    v.cw.interp.pose_history.push_back({{PoseSample{{}, {1, 0, 0}, 0, 4, 0, false}}, 10});
    v.cw.interp.clock = RenderClock{true, 10, 0, std::nullopt, std::nullopt, 0};
    const PoseFrame frame = build_pose_frame(v.cw, 400, 30);  // server tick 12
    expect_near(pose_of(v.cw, frame, 3, 0)->position, {12, 0, 0});
    expect_near(pose_of(v.cw, frame, 4, 0)->position, {1, 0, 0});
    EXPECT_FALSE(pose_of(v.cw, frame, 5, 0));
    // A client-local entity is drawn where the mirror holds it.
    v.place(0x80000001u, {2, 2, 2});
    expect_near(pose_of(v.cw, frame, 0x80000001u, 0)->position, {2, 2, 2});
}

// Riding: a 4 x 1 x 4 platform centred at the origin (top at y = 0.5) that moves 1 m per
// second along x, sampled at the snapshot clock 1 s and the tween clock 2 s.
struct Ride {
    ViewWorld v;
    RideStates states;
    std::vector<TweenPose> platforms;

    Ride() {
        const ecs::Entity e = v.place(50, {0, 0, 0});
        v.w().store.insert(e, world::Part{0, {4, 1, 4}, {}, 1, true, true, true});
        v.tween_to(50, {0, 0, 0}, {100, 0, 0}, 100);
        v.place(7, {0, 0, 0});
        v.w().store.insert(*world::entity_by_id(v.w(), 7), world::Player{});
        platforms = tween_parts(v.w());
    }
    // The player's snapshot pose at x, feet `feet` above the top (platform at x = 1 then).
    Pose ride(float x, float feet, std::uint64_t now, float z = 0) {
        return ride_pose(states, v.cw, Pose{{}, {1 + x, 0.5f + feet + 0.9f, z}}, 7, now, platforms,
                         1.0, 2.0);
    }
};

TEST(Riding, StandingBand) {
    struct Case {
        float x, feet, z;
        bool carried;
    };
    const Case cases[] = {
        {0, 0, 0, true},     {0, 0.3f, 0, true},   {0, 0.4f, 0, false},
        {0, -0.1f, 0, true}, {0, -0.2f, 0, false}, {2.4f, 0, 0, true},
        {2.5f, 0, 0, false}, {0, 0, -2.4f, true},  {0, 0, 2.5f, false},
    };
    for (const Case& c : cases) {
        Ride r;  // first seen: full weight at once when standing
        const Pose p = r.ride(c.x, c.feet, 1000, c.z);
        EXPECT_FLOAT_EQ(p.position.x, 1 + c.x + (c.carried ? 1.0f : 0.0f))
            << c.x << " " << c.feet << " " << c.z;
    }
}

TEST(Riding, FadesInAndOut) {
    Ride r;
    EXPECT_FLOAT_EQ(r.ride(0, 1.0f, 1000).position.x, 1);  // above: not standing, weight 0
    EXPECT_FLOAT_EQ(r.ride(0, 0, 1100).position.x, 1.5f);  // w 0.5: smoothstep 0.5
    EXPECT_FLOAT_EQ(r.ride(0, 0, 1200).position.x, 2);
    // Jumping off: carried with the last platform while the weight fades over 200 ms.
    world::Motion air;
    air.state = world::MoveState::Air;
    r.v.w().store.insert(*world::entity_by_id(r.v.w(), 7), air);
    const float w = 0.75f, k = w * w * (3 - 2 * w);
    EXPECT_FLOAT_EQ(r.ride(0, 0, 1250).position.x, 1 + k);
    EXPECT_FLOAT_EQ(r.ride(5, 3, 1400).position.x, 6);  // faded out, far away: the base
    EXPECT_EQ(r.states.at(7).standing, 1u);             // the stored platform stays
    // Nothing that is no player is carried; a platform that does not collide carries nobody.
    EXPECT_FLOAT_EQ(
        ride_pose(r.states, r.v.cw, Pose{{}, {1, 1.4f, 0}}, 50, 1500, r.platforms, 1.0, 2.0)
            .position.x,
        1);
    r.v.w().store.get_mut<world::Part>(*world::entity_by_id(r.v.w(), 50))->collide = false;
    EXPECT_TRUE(tween_parts(r.v.w()).empty());
}

TEST(Riding, TurningPlatformTurnsTheHeadingOnly) {
    Ride r;
    // A platform that pitches and yaws a quarter turn per second about its centre.
    const Quat target =
        rotation::rotation_compose(yaw(half_pi), Quat{0.38268343f, 0, 0, 0.9238795f});
    world::set_component(
        r.v.w(), 50, r.v.tween,
        {V(0, 0, 0), R(0, 0, 0, 1), V(0, 0, 0), B(false), E(2), F(0),
         R(target.x, target.y, target.z, target.w), F(4), E(0), E(0), F(0), L({})});
    r.platforms = tween_parts(r.v.w());
    const Pose base{{}, {0, 1.4f, 0}};  // on the centre at the snapshot clock 0
    const Pose p = ride_pose(r.states, r.v.cw, base, 7, 1000, r.platforms, 0.0, 4.0);
    const Vec3 carried = rotation::rotate_vector(target, {0, 1.4f, 0});
    expect_near(p.position, carried);
    EXPECT_NEAR(rotation::rotation_yaw(p.rotation), half_pi, 1e-4);
    const Vec3 up = rotation::rotate_vector(p.rotation, {0, 1, 0});
    expect_near(up, {0, 1, 0});  // never tilted
}

TEST(Riding, PrunesOnlyBeyondSixtyFourEntries) {
    Ride r;
    for (world::ScriptId id = 100; id < 164; ++id) r.states[id] = RideState{0, 0, 0, 0};
    r.ride(0, 0, 10000);  // 65 entries after this one: not pruned yet (64 before the call)
    EXPECT_EQ(r.states.size(), 65u);
    r.ride(0, 0, 10001);  // more than 64: the old ones go
    EXPECT_EQ(r.states.size(), 1u);
}

}  // namespace
}  // namespace morva::client
