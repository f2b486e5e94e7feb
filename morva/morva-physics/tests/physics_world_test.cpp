/*
 * Checks a physics world through its interface: bodies and handles, rays, sweeps, overlaps,
 * penetrations, batches of edits and character movement. Each test builds its own world, so
 * handles start again at 0 and the expected numbers follow from the sizes and places the test sets
 * up. Box shapes are given by half extents and placed by their centre, which the arithmetic in the
 * cases relies on. Edits made in a batch reach queries when deferral ends or the world steps,
 * while a character move takes effect at once, without a step. The character tests build on
 * `Fixture` and `walk`, and the allocation counter near the end is the one piece of changing state
 * that lives outside a test.
 */
#include "morva/morva-physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace morva::physics {
namespace {

// Fed into velocities, directions, positions, extents and radii to check that such input is turned
// down or replaced instead of spreading into the world.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
const Quat identity{};
// A character capsule: its bottom lies 0.9 m below its centre.
const ShapeDesc capsule = CapsuleShape{0.5f, 0.4f};

// The box is 0.5 m in half height, so its centre goes 0.5 m below the wanted surface: with the
// default `top` of 0 it spans y from -1 to 0. It reaches 20 m from the origin along x and z,
// farther than the walks in these tests go.
BodyHandle add_floor(PhysicsWorld& w, float top = 0.0f) {
    return w.add_fixed_body(BoxShape{{20, 0.5f, 20}}, {0, top - 0.5f, 0}, identity);
}

// Quaternion components are in the order x, y, z, w and take half the angle. A positive angle
// lifts the +x end of a body, which is how the ramp test gets a slope rising towards +x.
Quat about_z(float angle) { return Quat{0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// A hit as text, every number in full.
std::string fmt_hit(const RayHit& h) {
    // Room for the longest line: up to 10 digits for the handle and seven numbers of at most 16
    // characters with a space before each, about 130 in all.
    char text[200];
    // `%a` writes the exact binary value, so two texts match only when the numbers match to the
    // last bit. A decimal format with few digits would hide small differences between two ways of
    // answering a query.
    std::snprintf(text, sizeof text, "%u %a %a %a %a %a %a %a", static_cast<unsigned>(h.body),
                  h.point.x, h.point.y, h.point.z, h.distance, h.normal.x, h.normal.y, h.normal.z);
    return text;
}

// Fixed bodies, moving bodies and characters draw from one counter. After handle 1 is removed the
// next body gets 3, not 1, so an old handle kept by a caller can't come to mean a new body.
TEST(PhysicsBodies, HandlesCountAcrossKindsAndAreNeverReused) {
    auto w = new_physics_world();
    EXPECT_EQ(w->add_fixed_body(BallShape{1}, {}, identity), 0u);
    EXPECT_EQ(w->add_body(BodyKind::dynamic, BallShape{1}, {5, 0, 0}, identity), 1u);
    EXPECT_EQ(w->add_character(capsule, {10, 0, 0}), 2u);
    w->remove_body(1);
    w->remove_body(1);  // unknown: nothing happens
    EXPECT_EQ(w->add_body(BodyKind::kinematic, BallShape{1}, {15, 0, 0}, identity), 3u);
    EXPECT_EQ(body_handle_text(3), "BodyHandle(3)");
}

// Handle 7 was never given out in this empty world. Reads return default values and writes do
// nothing, so callers may hold on to a handle without first asking whether the body is still
// there.
TEST(PhysicsBodies, UnknownHandlesGetNeutralAnswers) {
    auto w = new_physics_world();
    EXPECT_EQ(w->body_position(7), Vec3{});
    EXPECT_EQ(w->body_rotation(7), identity);
    EXPECT_EQ(w->body_velocity(7), Vec3{});
    EXPECT_FALSE(w->is_body_awake(7));
    EXPECT_EQ(w->body_bounds(7), Bounds{});
    EXPECT_EQ(w->move_character_body(7, {1, 0, 0}, 0.05f), MoveOutcome{});
    w->set_body_pose(7, {1, 1, 1}, identity);
    w->set_body_velocity(7, {1, 1, 1});
}

TEST(PhysicsBodies, VelocitiesActOnDynamicBodiesWithFiniteValuesOnly) {
    auto w = new_physics_world();
    BodyHandle fixed = w->add_fixed_body(BallShape{1}, {}, identity);
    BodyHandle kinematic = w->add_body(BodyKind::kinematic, BallShape{1}, {5, 0, 0}, identity);
    BodyHandle dynamic = w->add_body(BodyKind::dynamic, BallShape{1}, {10, 0, 0}, identity);
    // Neither kind takes a velocity: both set and add leave it at zero, although the kinematic
    // body can be moved by other means.
    for (BodyHandle h : {fixed, kinematic}) {
        w->set_body_velocity(h, {1, 2, 3});
        w->add_body_velocity(h, {1, 2, 3});
        EXPECT_EQ(w->body_velocity(h), Vec3{}) << h;
    }
    w->set_body_velocity(dynamic, {1, 2, 3});
    w->add_body_velocity(dynamic, {1, 0, 0});
    // A call with one bad component is dropped whole, not component by component. Were only the
    // NaN skipped, this set would still zero y and z; instead {1, 2, 3} plus {1, 0, 0} stays at
    // {2, 2, 3}, and the infinite add leaves it there too.
    w->set_body_velocity(dynamic, {nan, 0, 0});
    w->add_body_velocity(dynamic, {0, inf, 0});
    EXPECT_EQ(w->body_velocity(dynamic), (Vec3{2, 2, 3}));
    EXPECT_FALSE(w->is_body_awake(fixed));
    EXPECT_TRUE(w->is_body_awake(dynamic));
}

TEST(PhysicsBodies, DynamicBodyFallsOntoTheFloorUnderGravity) {
    auto w = new_physics_world();
    add_floor(*w);
    BodyHandle ball = w->add_body(BodyKind::dynamic, BallShape{0.5f}, {0, 3, 0}, identity);
    w->step_physics(0.05f);
    EXPECT_NEAR(w->body_velocity(ball).y, -1.0f, 1e-4);  // −20 m/s² for 0.05 s
    // Sixty steps are 3 s. The ball has 2.5 m to fall, which takes about 0.5 s at 20 m/s², so the
    // rest of the time is for it to settle with its centre one radius above the floor.
    for (int i = 0; i < 60; ++i) w->step_physics(0.05f);
    EXPECT_NEAR(w->body_position(ball).y, 0.5f, 0.05f);
}

// Dynamic bodies meet fixed ones, characters and moving platforms, also when they were added
// during a batch of edits; characters stay put under them.
TEST(PhysicsBodies, DynamicBodiesLandOnFloorsCharactersAndPlatforms) {
    for (bool deferred : {false, true}) {
        auto w = new_physics_world();
        w->set_deferred_updates(deferred);
        add_floor(*w);
        // The capsule's centre is 0.91 m up, so its bottom hangs 0.01 m above the floor and its
        // top is at 1.81 m.
        const BodyHandle c = w->add_character(capsule, {0, 0.91f, 0});
        const BodyHandle lift = w->add_body(BodyKind::kinematic, BoxShape{{1, 0.1f, 1}},
                                            {4, 1, 0}, identity);
        const BodyHandle on_floor =
            w->add_body(BodyKind::dynamic, BoxShape{{0.3f, 0.3f, 0.3f}}, {-4, 2, 0}, identity);
        const BodyHandle on_head =
            w->add_body(BodyKind::dynamic, BoxShape{{0.3f, 0.3f, 0.3f}}, {0, 3, 0}, identity);
        const BodyHandle on_lift =
            w->add_body(BodyKind::dynamic, BoxShape{{0.3f, 0.3f, 0.3f}}, {4, 2, 0}, identity);
        // Ends the batch only after the last body is in, so in the deferred round the floor,
        // character, lift and boxes arrive together. In the other round there is no batch and the
        // call changes nothing.
        w->set_deferred_updates(false);
        for (int i = 0; i < 60; ++i) w->step_physics(0.05f);
        // Each resting height is the top of the support plus the box's half height of 0.3: floor 0
        // + 0.3, capsule top 1.81 + 0.3 = 2.11, lift top 1.1 + 0.3 = 1.4.
        EXPECT_NEAR(w->body_position(on_floor).y, 0.3f, 0.05f) << deferred;
        EXPECT_NEAR(w->body_position(on_head).y, 2.11f, 0.05f) << deferred;
        EXPECT_NEAR(w->body_position(on_lift).y, 1.4f, 0.05f) << deferred;
        // Compared exactly: the weight of the boxes must not shift the character or the lift at
        // all, not even by a rounding error.
        EXPECT_EQ(w->body_position(c), (Vec3{0, 0.91f, 0}));
        EXPECT_EQ(w->body_position(lift), (Vec3{4, 1, 0}));
    }
}

// Setting the next pose only records a target. The position reads as before until a step carries
// the kinematic body there, and the same call on a fixed body has no effect even after the step.
TEST(PhysicsBodies, KinematicNextPoseIsReachedDuringTheStep) {
    auto w = new_physics_world();
    BodyHandle k = w->add_body(BodyKind::kinematic, BoxShape{{1, 1, 1}}, {}, identity);
    BodyHandle fixed = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 10, 0}, identity);
    w->set_next_pose(k, {2, 0, 0}, identity);
    w->set_next_pose(fixed, {2, 10, 0}, identity);
    EXPECT_EQ(w->body_position(k), Vec3{});
    w->step_physics(0.05f);
    EXPECT_EQ(w->body_position(k), (Vec3{2, 0, 0}));
    EXPECT_EQ(w->body_position(fixed), (Vec3{0, 10, 0}));
}

TEST(PhysicsQueries, DegenerateCompoundsCollideAsATinyCube) {
    auto w = new_physics_world();
    std::uint32_t empty = w->add_compound({});
    // Four points in the plane y = 0 enclose no volume, so no hull can be built from them and the
    // compound falls back to the tiny cube, as the empty one does.
    std::uint32_t flat = w->add_compound({HullPiece{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}}});
    // Extents are mended one by one: 0 and NaN are raised to 0.0005 while the usable 1 along z is
    // kept, which gives the long thin bounds expected in the last case.
    std::uint32_t zero_box = w->add_compound({BoxPiece{{0, 0, 0}, {0, nan, 1}}});
    struct Case {
        const char* name;
        ShapeDesc shape;
        Bounds bounds;
    };
    const Bounds cube{{-0.0005f, -0.0005f, -0.0005f}, {0.0005f, 0.0005f, 0.0005f}};
    const Case cases[] = {
        {"empty", CompoundShape{empty, 0}, cube},
        {"degenerate hull", CompoundShape{flat, 0}, cube},
        {"past the end", CompoundShape{99, 0}, cube},
        {"raised box extents",
         CompoundShape{zero_box, 0},
         {{-0.0005f, -0.0005f, -1}, {0.0005f, 0.0005f, 1}}},
    };
    for (const Case& c : cases) {
        BodyHandle h = w->add_fixed_body(c.shape, {}, identity);
        Bounds b = w->body_bounds(h);
        // Walks x, y and z by index, which relies on the three being neighbouring floats in that
        // order in `Vec3`.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&b.min.x)[i], (&c.bounds.min.x)[i], 1e-6) << c.name;
            EXPECT_NEAR((&b.max.x)[i], (&c.bounds.max.x)[i], 1e-6) << c.name;
        }
        w->remove_body(h);
    }
}

TEST(PhysicsQueries, PlainShapesCollideAtTheirOwnSizeAndBorderRadiusRoundsCompounds) {
    auto w = new_physics_world();
    std::uint32_t box = w->add_compound({BoxPiece{{0, 0, 0}, {1, 1, 1}}});
    BodyHandle plain = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    // The border radius grows a compound outwards instead of rounding within its size: the top at
    // 1 goes up by 0.25 to 1.25. The same compound with radius 0 stays at 1, so the radius belongs
    // to the body's shape and not to the stored pieces.
    BodyHandle rounded = w->add_fixed_body(CompoundShape{box, 0.25f}, {10, 0, 0}, identity);
    BodyHandle shared = w->add_fixed_body(CompoundShape{box, 0}, {20, 0, 0}, identity);
    struct Case {
        BodyHandle body;
        float x, expected;
    };
    // The bodies stand 10 m apart, so a ray straight down at a body's x can meet that one alone.
    for (const Case& c : {Case{plain, 0, 1.0f}, Case{rounded, 10, 1.25f}, Case{shared, 20, 1.0f}}) {
        auto hit = w->cast_ray({c.x, 5, 0}, {0, -1, 0}, 10, std::nullopt);
        ASSERT_TRUE(hit) << c.body;
        EXPECT_EQ(hit->body, c.body);
        EXPECT_NEAR(hit->point.y, c.expected, 1e-4) << c.body;
    }
}

TEST(PhysicsQueries, RaysAreSolidAndRefuseDegenerateDirections) {
    auto w = new_physics_world();
    BodyHandle box = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    struct Case {
        const char* name;
        Vec3 origin, direction;
        std::optional<float> distance;
        Vec3 normal;
    };
    // Distances are in metres whatever the length of the direction: from y = 5 down to the face at
    // y = 1 is 4, though the direction is {0, -2, 0}. A ray that starts inside hits at once, at
    // distance 0, with a normal pointing back against the ray since there is no face to take one
    // from.
    const Case cases[] = {
        {"from above", {0, 5, 0}, {0, -2, 0}, 4.0f, {0, 1, 0}},
        {"from the side", {-3, 0, 0}, {1, 0, 0}, 2.0f, {-1, 0, 0}},
        {"from inside", {0.2f, 0.3f, 0}, {1, 0, 0}, 0.0f, {-1, 0, 0}},
        {"zero direction", {0, 5, 0}, {0, 0, 0}, std::nullopt, {}},
        {"nan direction", {0, 5, 0}, {0, nan, 0}, std::nullopt, {}},
        {"too short", {0, 5, 0}, {0, -1, 0}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The face is 4 m away, so a reach of 3 ends before it and the ray must report nothing
        // rather than a hit beyond its end.
        float reach = std::string_view(c.name) == "too short" ? 3.0f : 10.0f;
        auto hit = w->cast_ray(c.origin, c.direction, reach, std::nullopt);
        ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
        if (!hit) continue;
        EXPECT_EQ(hit->body, box) << c.name;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-4) << c.name;
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4) << c.name;
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4) << c.name;
    }
    // The same ray hits in the first case above; here it misses once because the box is the
    // excluded body and once because the filter accepts nothing.
    EXPECT_FALSE(w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, box));
    EXPECT_FALSE(w->cast_ray_filtered({0, 5, 0}, {0, -1, 0}, 10, [](BodyHandle) { return false; }));
}

TEST(PhysicsQueries, RaysMeetBoxFacesExactlyFromAnyStart) {
    // A ray cast down from slightly different heights lands on the same top face, bit for bit:
    // what rests on a box stays put from one step to the next.
    auto w = new_physics_world();
    add_floor(*w);
    w->add_fixed_body(BoxShape{{1, 0.25f, 1}}, {5, 0.25f, 0}, about_z(0.3f));
    // The first three heights differ by tiny amounts near the limit of float precision. A hit
    // point worked out as start minus distance could then come out slightly above or below 0, so
    // the point is held to exactly 0 while the distance is allowed a few units of rounding.
    for (float start : {0.45f, 0.450000018f, 0.4500001f, 0.73f, 1.1f}) {
        auto hit = w->cast_ray({0.3f, start, -0.2f}, {0, -1, 0}, 2.0f, std::nullopt);
        ASSERT_TRUE(hit) << start;
        EXPECT_EQ(hit->point.y, 0.0f) << start;
        EXPECT_EQ(hit->normal, (Vec3{0, 1, 0})) << start;
        EXPECT_FLOAT_EQ(hit->distance, start) << start;
    }
    // A turned box: the hit lies on its tilted top face.
    auto tilted = w->cast_ray({5, 3, 0}, {0, -1, 0}, 5.0f, std::nullopt);
    ASSERT_TRUE(tilted);
    const Vec3 n = tilted->normal;
    // Turning the upward normal {0, 1, 0} by 0.3 about z gives {-sin 0.3, cos 0.3, 0}.
    EXPECT_NEAR(n.x, -std::sin(0.3f), 1e-5f);
    EXPECT_NEAR(n.y, std::cos(0.3f), 1e-5f);
    // The ray runs through the box's centre at y = 0.25. Measured straight up, the tilted half
    // height of 0.25 becomes 0.25 / cos 0.3, about 0.262, so the hit lies near y = 0.512.
    EXPECT_NEAR(tilted->point.y, 0.25f + 0.25f / std::cos(0.3f), 1e-5f);
}

// The boxes meet at x = 0, where the ray and the ball come down, so both are hit at the same
// distance. Swapping which side is added first shows that the tie is broken by handle and not by
// position, which keeps answers repeatable.
TEST(PhysicsQueries, EqualHitsGoToTheLowerHandleWhateverTheInsertionOrder) {
    for (bool reversed : {false, true}) {
        auto w = new_physics_world();
        // Two boxes with the same top face; a ray down meets both at once.
        BodyHandle first =
            w->add_fixed_body(BoxShape{{1, 1, 1}}, {reversed ? 1.f : -1.f, 0, 0}, identity);
        w->add_fixed_body(BoxShape{{1, 1, 1}}, {reversed ? -1.f : 1.f, 0, 0}, identity);
        auto ray = w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, std::nullopt);
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->body, first);
        auto sweep = w->cast_shape(BallShape{0.5f}, {0, 5, 0}, {0, -1, 0}, 10, nullptr);
        ASSERT_TRUE(sweep);
        EXPECT_EQ(sweep->body, first);
    }
}

TEST(PhysicsQueries, SweepsStopAtTheFirstAcceptedBodyAndAreSolid) {
    auto w = new_physics_world();
    BodyHandle near = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    BodyHandle far = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, -5, 0}, identity);
    auto hit = w->cast_shape(BallShape{0.5f}, {0, 5, 0}, {0, -1, 0}, 20, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, near);
    // The ball's centre starts at 5 and stops one radius above the face at 1, so it travels 5 - 1
    // - 0.5 = 3.5. The distance is that of the shape's centre, not of the gap between its surface
    // and the box along other lines.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3);
    // The filter turns the nearer box down during the search, so the sweep goes on through it to
    // the box below instead of ending with no hit.
    auto skipped = w->cast_shape(BallShape{0.5f}, {0, 5, 0}, {0, -1, 0}, 20,
                                 [&](BodyHandle h) { return h != near; });
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->body, far);
    // The ball starts inside the box, so the sweep ends where it begins, with distance 0 and the
    // normal set exactly against the direction, as for a ray from inside.
    auto inside = w->cast_shape(BallShape{0.5f}, {0, 0.2f, 0}, {1, 0, 0}, 20, nullptr);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->distance, 0.0f);
    EXPECT_EQ(inside->normal, (Vec3{-1, 0, 0}));
    // Without a direction there is nothing to sweep along, so the answer is no hit.
    EXPECT_FALSE(w->cast_shape(BallShape{0.5f}, {0, 5, 0}, {0, 0, 0}, 20, nullptr));
}

// A sweep meets a collider it comes within a millimetre of while closing in on it, at once when
// it starts that close, even where it never reaches it; one that keeps farther misses it.
// Colliders are left out early only where that cannot change the answer.
TEST(PhysicsQueries, SweepsMeetWhatTheyStartCloseToAndCloseInOn) {
    auto w = new_physics_world();
    const BodyHandle box = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    struct Case {
        float gap;       // from the ball to the box face at the start (m)
        float closing;   // how much of it the sweep closes (m)
        bool hit;
    };
    // A hit needs both a gap under 1 mm and a closing motion. With 0.0008 closed by 0.0002 the
    // ball still ends 0.0006 away, yet counts as a hit; moving off (-0.0002) or purely along the
    // face (0) doesn't, and a gap of 0.003 closed by 0.0002 stays at 0.0028, too far.
    const Case cases[] = {
        {0.0008f, 0.0002f, true}, {0.0004f, 0.0001f, true},   {0.0008f, -0.0002f, false},
        {0.003f, 0.0002f, false}, {0.0008f, 0.0f, false},     {0.02f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Box half extent, plus ball radius, plus the gap: the ball's surface starts exactly `gap`
        // away from the face at x = 1.
        const float x = 1.0f + 0.5f + c.gap;
        // Along the face over 1 m while closing in by `closing`.
        const Vec3 step{-c.closing, 0, 1};
        // The length of `step`, so the sweep covers the whole of it and closes in by the full
        // amount over its 1 m along the face.
        const float reach = std::sqrt(1.0f + c.closing * c.closing);
        // Asks the same sweep first without and then with a gathered region, because each way
        // picks the colliders to look at by itself and neither may leave out one that lies within
        // the millimetre.
        for (int gathered = 0; gathered < 2; ++gathered) {
            if (gathered) w->gather_region({-4, -4, -4}, {4, 4, 4});
            auto hit = w->cast_shape(BallShape{0.5f}, {x, 0, -0.5f}, step, reach, nullptr);
            EXPECT_EQ(hit.has_value(), c.hit) << c.gap << " " << c.closing << " " << gathered;
            if (hit && c.hit) {
                EXPECT_EQ(hit->body, box);
                EXPECT_EQ(hit->distance, 0.0f);
            }
            w->end_gather();
        }
    }
}

TEST(PhysicsQueries, OverlapsAndPenetrations) {
    auto w = new_physics_world();
    BodyHandle a = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    BodyHandle b = w->add_fixed_body(BoxShape{{1, 1, 1}}, {3, 0, 0}, identity);
    // The query spans x from 0.5 to 2.5, into box `a` (up to 1) and box `b` (from 2). Handles are
    // expected in rising order.
    auto both = w->bodies_in_shape(BoxShape{{1, 0.5f, 0.5f}}, {1.5f, 0, 0}, identity);
    EXPECT_EQ(both, (std::vector<BodyHandle>{a, b}));
    // The ball's left side is at 1.3 - 0.5 = 0.8, which is 0.2 inside the face at x = 1. The
    // direction points the way the query shape has to go to get out, not the body.
    auto deep = w->shape_penetrations(BallShape{0.5f}, {1.3f, 0, 0}, identity);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0].body, a);
    EXPECT_NEAR(deep[0].depth, 0.2f, 1e-3);
    EXPECT_NEAR(deep[0].direction.x, 1.0f, 1e-3);
    EXPECT_TRUE(w->shape_penetrations(BallShape{0.5f}, {1.5f, 0, 0}, identity).empty())
        << "touching is no penetration";
    // A position that isn't finite gives an empty answer, not an error.
    EXPECT_TRUE(w->shape_penetrations(BallShape{0.5f}, {inf, 0, 0}, identity).empty());
    EXPECT_TRUE(
        w->shape_penetrations_filtered(BallShape{0.5f}, {1.3f, 0, 0}, identity, [&](BodyHandle h) {
             return h != a;
         }).empty());
}

// A query shape is in a body only where the two shapes themselves meet, not where their bounds
// do: faces, corners, rounded ends, rotations, a shape deep inside, and compound pieces.
// A ray finds the same hit whatever its reach, as long as the hit lies within it: short rays
// and long ones gather their colliders apart. Boxes, rounded and compound colliders, a wall in
// front of a ball, and rays that meet nothing.
TEST(PhysicsQueries, RayHitsDoNotDependOnReach) {
    auto w = new_physics_world();
    const BodyHandle floor = add_floor(*w);
    const BodyHandle wall = w->add_fixed_body(BoxShape{{0.5f, 2, 4}}, {6, 2, 0}, about_z(0.2f));
    const BodyHandle ball = w->add_fixed_body(BallShape{1}, {10, 1, 0}, identity);
    const BodyHandle pill = w->add_fixed_body(capsule, {-6, 1, 3}, identity);
    // The upper box spans 1 to 3 in the compound's own space. With the body at y = 1 the tower's
    // top is at y = 4, reached from y = 8 after 4 m.
    const auto index =
        w->add_compound({BoxPiece{{0, 0, 0}, {1, 1, 1}}, BoxPiece{{0, 2, 0}, {0.5f, 1, 0.5f}}});
    const BodyHandle tower = w->add_fixed_body(CompoundShape{index, 0}, {-6, 1, -6}, identity);
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        std::optional<BodyHandle> body;
    };
    const Case cases[] = {
        {"down to the floor", {1, 5, 1}, {0, -1, 0}, floor},
        {"into the turned wall", {0, 1, 0}, {1, 0, 0}, wall},
        {"the wall shades the ball", {0, 1, 0.2f}, {1, 0, 0}, wall},
        {"the ball from the side", {10, 1, 5}, {0, 0, -1}, ball},
        {"onto the capsule", {-6, 1, 10}, {0, 0, -1}, pill},
        {"onto the tower's top piece", {-6, 8, -6}, {0, -1, 0}, tower},
        {"between the bodies", {0, 1, 20}, {0, 0.1f, 1}, std::nullopt},
        {"up into nothing", {0, 1, 0}, {0, 1, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Reaches of 30 and 500 m take the two different ways of gathering colliders. The first is
        // long enough for the bodies named in the cases, so both rays should end at the same
        // place.
        const auto near = w->cast_ray(c.origin, c.direction, 30, std::nullopt);
        const auto far = w->cast_ray(c.origin, c.direction, 500, std::nullopt);
        ASSERT_EQ(near.has_value(), c.body.has_value()) << c.what;
        if (!c.body) continue;
        EXPECT_EQ(near->body, *c.body) << c.what;
        ASSERT_TRUE(far) << c.what;
        EXPECT_EQ(far->body, near->body) << c.what;
        EXPECT_NEAR(far->distance, near->distance, 1e-4f) << c.what;
        EXPECT_NEAR(far->normal.x, near->normal.x, 1e-4f) << c.what;
        EXPECT_NEAR(far->normal.y, near->normal.y, 1e-4f) << c.what;
        EXPECT_NEAR(far->normal.z, near->normal.z, 1e-4f) << c.what;
    }
}

TEST(PhysicsQueries, OverlapsFollowTheShapes) {
    const float quarter = std::numbers::pi_v<float> / 4;
    struct Case {
        const char* what;
        ShapeDesc body;  // placed at the origin
        ShapeDesc query;
        Vec3 at;
        Quat rotation;
        bool inside;
    };
    const ShapeDesc cube = BoxShape{{1, 1, 1}};
    // Most cases come in pairs just inside and just outside. For the corner, {1.65, 1.65} is 0.65
    // · √2 ≈ 0.92 from the edge, within radius 1, while {1.8, 1.8} is 1.13 away though the bounds
    // still overlap. The box at 1.6 reaches to 1.1 when square but, turned by 45 degrees, its half
    // diagonal of 0.707 reaches to 0.893. The ball by the capsule's end is 0.61 from the centre of
    // the rounding, beyond 0.4 + 0.2.
    const Case cases[] = {
        {"ball into a face", cube, BallShape{1}, {1.9f, 0, 0}, identity, true},
        {"ball off a face", cube, BallShape{1}, {2.1f, 0, 0}, identity, false},
        {"ball on a corner", cube, BallShape{1}, {1.65f, 1.65f, 0}, identity, true},
        {"ball in the corner's bounds only", cube, BallShape{1}, {1.8f, 1.8f, 0}, identity, false},
        {"ball deep inside", cube, BallShape{0.2f}, {0, 0, 0}, identity, true},
        {"box reaching in when turned",
         cube,
         BoxShape{{0.5f, 0.5f, 0.5f}},
         {1.6f, 0, 0},
         about_z(quarter),
         true},
        {"the same box square", cube, BoxShape{{0.5f, 0.5f, 0.5f}}, {1.6f, 0, 0}, identity, false},
        {"ball on the rounded end", capsule, BallShape{0.5f}, {0, 1.35f, 0}, identity, true},
        {"ball above the rounded end", capsule, BallShape{0.5f}, {0, 1.45f, 0}, identity, false},
        {"ball beside the corner of the end",
         capsule,
         BallShape{0.2f},
         {0.5f, 0.85f, 0},
         identity,
         false},
        {"cylinder side",
         CylinderShape{1, 1},
         BoxShape{{0.5f, 0.5f, 0.5f}},
         {1.4f, 0, 0},
         identity,
         true},
        {"cylinder rim's bounds only",
         CylinderShape{1, 1},
         BallShape{0.3f},
         {0.95f, 0, 0.95f},
         identity,
         false},
        {"capsule on a ball", BallShape{1}, capsule, {0, 1.85f, 0}, identity, true},
    };
    for (const auto& c : cases) {
        auto w = new_physics_world();
        const BodyHandle body = w->add_fixed_body(c.body, {}, identity);
        const auto found = w->bodies_in_shape(c.query, c.at, c.rotation);
        EXPECT_EQ(found, c.inside ? std::vector<BodyHandle>{body} : std::vector<BodyHandle>{})
            << c.what;
    }

    // Shapes asked one after another in one world each keep their own size, past any reuse.
    auto one = new_physics_world();
    const BodyHandle block = one->add_fixed_body(cube, {}, identity);
    for (int round = 0; round < 2; ++round) {
        // The centre lies 0.55 from the face, so radii 0.1 to 0.5 miss and 0.6 to 1.0 meet the
        // block. The second round asks sizes that were already asked, so a query shape kept under
        // the wrong size would flip an answer.
        for (int i = 1; i <= 10; ++i) {
            const float radius = 0.1f * static_cast<float>(i);
            const auto found = one->bodies_in_shape(BallShape{radius}, {1.55f, 0, 0}, identity);
            EXPECT_EQ(found,
                      radius > 0.55f ? std::vector<BodyHandle>{block} : std::vector<BodyHandle>{})
                << radius;
        }
    }

    // Compound pieces: the gap between two boxes is in the compound's bounds but in no piece.
    auto w = new_physics_world();
    const auto index =
        w->add_compound({BoxPiece{{-2, 0, 0}, {1, 1, 1}}, BoxPiece{{2, 0, 0}, {1, 1, 1}}});
    const BodyHandle two = w->add_fixed_body(CompoundShape{index, 0}, {}, identity);
    // The pieces cover x from -3 to -1 and from 1 to 3. This ball covers -0.5 to 0.5, in the gap;
    // the next one, at 1.4, is in the right piece.
    EXPECT_TRUE(w->bodies_in_shape(BallShape{0.5f}, {0, 0, 0}, identity).empty());
    EXPECT_EQ(w->bodies_in_shape(BallShape{0.5f}, {1.4f, 0, 0}, identity),
              std::vector<BodyHandle>{two});
    // A compound can be the query as well. Lifted by 1.9 its pieces still reach 0.1 into those of
    // the body, whose combined height is 2.
    EXPECT_EQ(w->bodies_in_shape(CompoundShape{index, 0}, {0, 1.9f, 0}, identity),
              std::vector<BodyHandle>{two});
}

// Queries inside a gathered region answer exactly as queries that walk the broadphase; a
// query reaching outside the region walks, and a body that moves drops the region.
TEST(PhysicsQueries, GatheredRegionsChangeNoAnswer) {
    auto w = new_physics_world();
    add_floor(*w);
    const std::uint32_t hull = w->add_compound(
        {BoxPiece{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, BoxPiece{{1, 0.5f, 0}, {0.3f, 0.3f, 0.3f}}});
    w->add_fixed_body(BoxShape{{1, 1, 1}}, {3, 1, 0}, about_z(0.4f));
    w->add_fixed_body(BallShape{0.8f}, {-3, 0.8f, 1}, identity);
    w->add_fixed_body(CylinderShape{0.6f, 0.5f}, {0, 0.6f, 3}, identity);
    w->add_fixed_body(CompoundShape{hull, 0.05f}, {0, 0.5f, -3}, identity);
    w->add_body(BodyKind::kinematic, BoxShape{{0.5f, 0.5f, 2}}, {-2, 0.5f, -2}, identity);
    // The world is not stepped in this test, so even this dynamic body stays where it is and the
    // runs can be compared.
    w->add_body(BodyKind::dynamic, BoxShape{{0.3f, 0.3f, 0.3f}}, {2, 0.3f, 3}, identity);
    w->add_fixed_body(BoxShape{{1, 1, 1}}, {30, 1, 0}, identity);  // outside every region
    auto accept_all = [](BodyHandle) { return true; };
    // Accepts about half of the bodies, so a filtered query often has to pass over a nearer one to
    // find its answer.
    const BodyPredicate odd = [](BodyHandle h) { return h % 2 == 1; };
    // Every query, written as text so that two runs compare whole.
    std::vector<BodyHandle> room;
    // Asks a grid of 7 by 7 places for rays, sweeps, overlaps and penetrations and returns the
    // answers as text in a fixed order. Comparing two results therefore checks the hit, its
    // distance, its normal and the order of the bodies found. It writes to the shared `room`, so
    // leftovers from one query are there when the next one starts.
    auto answers = [&] {
        std::vector<std::string> out;
        auto ray = [&](const std::optional<RayHit>& h) {
            return h ? fmt_hit(*h) : std::string("none");
        };
        const Vec3 dirs[] = {{1, 0, 0}, {-1, -0.2f, 0.3f}, {0, -1, 0}, {0.3f, 0, -1}, {0, 0, 1}};
        for (int i = 0; i < 7; ++i) {
            for (int k = 0; k < 7; ++k) {
                const Vec3 at{float(i) - 3.2f, 0.4f + 0.2f * float(k % 3), float(k) - 3.1f};
                for (const Vec3& d : dirs) {
                    out.push_back(ray(w->cast_ray(at, d, 6, std::nullopt)));
                    // A reach of 40 leaves the gathered regions from any grid point, so this ray
                    // checks the way round a region, while the shorter rays and sweeps mostly
                    // check the use of it.
                    out.push_back(ray(w->cast_ray_filtered(at, d, 40, odd)));
                    out.push_back(ray(w->cast_shape(BallShape{0.3f}, at, d, 3, accept_all)));
                    out.push_back(ray(w->cast_shape(CylinderShape{0.4f, 0.3f}, at, d, 2, odd)));
                }
                for (const ShapeDesc& shape :
                     {ShapeDesc{BallShape{0.6f}}, ShapeDesc{CylinderShape{0.5f, 0.7f}},
                      ShapeDesc{BoxShape{{0.4f, 0.4f, 0.9f}}}}) {
                    std::string line = "in";
                    std::vector<BodyHandle> odd_ones;
                    const auto all = w->bodies_in_shape(shape, at, about_z(0.3f));
                    for (BodyHandle b : all) {
                        line += " " + std::to_string(b);
                        if (odd(b)) odd_ones.push_back(b);
                    }
                    // The filtered overlap is the overlap cut to the accepted bodies.
                    EXPECT_EQ(w->bodies_in_shape_filtered(shape, at, about_z(0.3f), odd), odd_ones)
                        << line;
                    // Written into room that holds the last query's answer, the same answers.
                    w->bodies_in_shape_into(shape, at, about_z(0.3f), nullptr, room);
                    EXPECT_EQ(room, all) << line;
                    w->bodies_in_shape_into(shape, at, about_z(0.3f), odd, room);
                    EXPECT_EQ(room, odd_ones) << line;
                    // A handle that belongs to no body is left at the end of the room. If the next
                    // query that writes there added to the room instead of replacing what it
                    // holds, this would show up in its answer.
                    room.push_back(999);
                    for (const Penetration& p : w->shape_penetrations(shape, at, identity)) {
                        line += " p" + std::to_string(p.body) + ":" + std::to_string(p.depth);
                    }
                    out.push_back(line);
                }
                // A ball built in place answers as the ball shape, a radius that no kept query
                // shape holds and one of no size included.
                for (const float r :
                     {0.6f, 0.25f + 0.01f * float(7 * i + k), 0.0f, -1.0f, std::nanf("")}) {
                    // The second radius grows by 0.01 with each grid point, from 0.25 to 0.73, so
                    // it is new each time within a run. For the radii 0, -1 and NaN the ball query
                    // must do whatever the ball shape does, without this test saying what that is.
                    const auto all = w->bodies_in_shape(BallShape{r}, at, identity);
                    std::vector<BodyHandle> odd_ones;
                    std::copy_if(all.begin(), all.end(), std::back_inserter(odd_ones), odd);
                    w->bodies_in_ball_into(at, r, nullptr, room);
                    EXPECT_EQ(room, all) << r;
                    w->bodies_in_ball_into(at, r, odd, room);
                    EXPECT_EQ(room, odd_ones) << r;
                    room.push_back(999);
                }
            }
        }
        return out;
    };
    // The answers with no region gathered are the reference for the later runs.
    const std::vector<std::string> walked = answers();
    w->gather_region({-8, -2, -8}, {8, 4, 8});
    EXPECT_EQ(answers(), walked) << "a region holding every query";
    // Most queries of the grid lie partly or wholly outside this small region, so an answer taken
    // from it without checking that the query fits would lose bodies.
    w->gather_region({-1, 0, -1}, {1, 1, 1});
    EXPECT_EQ(answers(), walked) << "a region holding a few of them";
    w->end_gather();
    EXPECT_EQ(answers(), walked);

    // A body placed into a ray's path while a region is gathered is met.
    w->gather_region({-8, -2, -8}, {8, 4, 8});
    const BodyHandle late = w->add_fixed_body(BoxShape{{0.2f, 0.2f, 0.2f}}, {5, 3, 5}, identity);
    // The ray spans y from 3.5 to 1.5. It ends above the floor, so the new box, with its top at
    // 3.2, is the one thing it can meet; a region still in use from before the box was added would
    // give no hit.
    auto hit = w->cast_ray({5, 3.5f, 5}, {0, -1, 0}, 2, std::nullopt);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, late);
    // Gathers afresh so that the move in the next line, and not the earlier addition, is what the
    // region has to react to.
    w->gather_region({-8, -2, -8}, {8, 4, 8});
    w->set_body_pose(late, {6, 3, 6}, identity);
    hit = w->cast_ray({6, 3.5f, 6}, {0, -1, 0}, 2, std::nullopt);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, late);
    w->end_gather();

    // A region gathered again after a body went (in the room the last one left) holds only
    // the bodies there now.
    w->remove_body(late);
    // Gathering reuses the room of the earlier region. The removed box was in it, so a list that
    // was not emptied first would still give this ray a hit at the old place.
    w->gather_region({-8, -2, -8}, {8, 4, 8});
    EXPECT_FALSE(w->cast_ray({6, 3.5f, 6}, {0, -1, 0}, 2, std::nullopt));
    EXPECT_EQ(answers(), walked);
    w->end_gather();
}

// While edits are deferred, queries go on answering from the world before the batch. The batch can
// end in two ways: by turning deferral off or by a step, which takes the edits in although
// deferral was not turned off.
TEST(PhysicsQueries, DeferredEditsReachQueriesAtTheEndOfTheBatch) {
    for (bool by_step : {false, true}) {
        auto w = new_physics_world();
        w->set_deferred_updates(true);
        BodyHandle box = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
        EXPECT_FALSE(w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, std::nullopt));
        if (by_step) {
            w->step_physics(0.05f);
        } else {
            w->set_deferred_updates(false);
            // Ending a batch that has already ended must be harmless.
            w->set_deferred_updates(false);
        }
        auto hit = w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, std::nullopt);
        ASSERT_TRUE(hit) << by_step;
        EXPECT_EQ(hit->body, box);
    }
}

// Bodies whose contacts move nothing never become broadphase pairs: a map of many touching
// fixed tiles holds none, however the tiles were added.
TEST(PhysicsBodies, OnlyContactsThatCanMoveABodyArePaired) {
    for (bool deferred : {false, true}) {
        auto w = new_physics_world();
        w->set_deferred_updates(deferred);
        for (int i = 0; i < 3; ++i) {
            // Tiles 2 m wide at a spacing of 1.5 m overlap their neighbours by 0.5 m, so there are
            // contacts to be found; the count of 0 means they were left out on purpose.
            w->add_fixed_body(BoxShape{{1, 0.5f, 1}}, {1.5f * i, 0, 0}, identity);
        }
        w->set_deferred_updates(false);
        EXPECT_EQ(w->contact_pair_count(), 0u) << "fixed with fixed, deferred " << deferred;
        // The capsule's bottom is at 0.1, inside the tiles whose tops are at 0.5. Its overlap
        // makes no pair either, as neither side is moved by contacts.
        BodyHandle c = w->add_character(capsule, {1.5f, 1, 0});
        EXPECT_EQ(w->contact_pair_count(), 0u) << "character with fixed, deferred " << deferred;
        // The box spans x from -1 to 4 and y from 0.4 to 1.4, so it touches three tiles and the
        // character: four pairs. They are counted without a step, and removing the character takes
        // its pair away at once.
        w->add_body(BodyKind::dynamic, BoxShape{{2.5f, 0.5f, 0.5f}}, {1.5f, 0.9f, 0}, identity);
        EXPECT_EQ(w->contact_pair_count(), 4u) << "the moving box meets all, deferred " << deferred;
        w->remove_body(c);
        EXPECT_EQ(w->contact_pair_count(), 3u) << deferred;
    }
}

// Bodies changed inside a batch are met as they end up; fixed bodies moved or reshaped later
// are met where they now are.
TEST(PhysicsQueries, BodiesChangedInABatchOrAfterItAreMetWhereTheyAre) {
    auto w = new_physics_world();
    w->set_deferred_updates(true);
    BodyHandle moved = w->add_fixed_body(BoxShape{{1, 1, 1}}, {0, 0, 0}, identity);
    BodyHandle dropped = w->add_fixed_body(BoxShape{{1, 1, 1}}, {10, 0, 0}, identity);
    // Both edits hit bodies that queries haven't seen yet. The batch must end with the last state
    // of each: `moved` at x = 5 with nothing left at 0, and `dropped` nowhere.
    w->set_body_pose(moved, {5, 0, 0}, identity);
    w->remove_body(dropped);
    EXPECT_FALSE(w->cast_ray({5, 5, 0}, {0, -1, 0}, 10, std::nullopt));
    w->set_deferred_updates(false);
    EXPECT_FALSE(w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, std::nullopt));
    EXPECT_FALSE(w->cast_ray({10, 5, 0}, {0, -1, 0}, 10, std::nullopt));
    auto hit = w->cast_ray({5, 5, 0}, {0, -1, 0}, 10, std::nullopt);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, moved);
    EXPECT_FLOAT_EQ(hit->point.y, 1.0f);

    // Outside a batch the new pose is seen by the next query, with no step in between, and the old
    // place is empty at once.
    w->set_body_pose(moved, {-5, 0, 0}, identity);
    EXPECT_FALSE(w->cast_ray({5, 5, 0}, {0, -1, 0}, 10, std::nullopt));
    ASSERT_TRUE(w->cast_ray({-5, 5, 0}, {0, -1, 0}, 10, std::nullopt));
    // The new shape replaces the old one around the same centre at y = 0, so a half height of 3
    // puts the top at 3. The step afterwards checks that a fixed body stays put after such
    // changes.
    w->set_body_shape(moved, BoxShape{{1, 3, 1}});
    hit = w->cast_ray({-5, 5, 0}, {0, -1, 0}, 10, std::nullopt);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->point.y, 3.0f);
    w->step_physics(0.05f);
    EXPECT_EQ(w->body_position(moved), (Vec3{-5, 0, 0}));
}

// A world with a floor whose top is at y = 0. The order of the members matters: `floor` is made
// from `*w`, and members are initialised in the order they are declared.
struct Fixture {
    std::unique_ptr<PhysicsWorld> w = new_physics_world();
    BodyHandle floor = add_floor(*w);
};

// Walks a character for `ticks` ticks of 0.05 s with the horizontal velocity and gravity.
MoveOutcome walk(PhysicsWorld& w, BodyHandle c, Vec3 velocity, int ticks,
                 const MoveOptions& options = {}) {
    MoveOutcome out;
    float fall = 0.0f;
    for (int i = 0; i < ticks; ++i) {
        // On the ground a steady 0.05 m down per tick keeps the character pressed to it. In the
        // air the drop per tick grows by 20 · 0.05² = 0.05 m, so it reads 0.05, 0.10, 0.15 and so
        // on; landing resets it. The ground state comes from the previous move, so each outcome
        // feeds the next tick.
        fall = out.on_ground ? -0.05f : fall - 20.0f * 0.05f * 0.05f;
        // The vertical part of `velocity` is ignored. A velocity of 4 gives 0.2 m per tick, so 20
        // ticks cover 4 m when nothing is in the way.
        out = w.move_character_body_with(c, {velocity.x * 0.05f, fall, velocity.z * 0.05f}, 0.05f,
                                         options);
    }
    return out;
}

TEST(CharacterMove, StandingOnTheFloorFindsItsGround) {
    Fixture f;
    BodyHandle c = f.w->add_character(capsule, {0, 0.91f, 0});
    // Ground is found without any downward motion, and a downward push of 0.1 stops at the floor.
    // A translation with a NaN in it still gives a full answer for the place where the character
    // stands, with x exactly 0.
    for (Vec3 t : {Vec3{0, 0, 0}, Vec3{0, -0.1f, 0}, Vec3{nan, 0, 0}}) {
        MoveOutcome out = f.w->move_character_body(c, t, 0.05f);
        EXPECT_TRUE(out.on_ground);
        EXPECT_EQ(out.ground, f.floor);
        EXPECT_NEAR(out.position.y, 0.91f, 0.011f);
        EXPECT_EQ(out.position.x, 0.0f);
    }
}

TEST(CharacterMove, StepsUpLowLedgesAndStopsAtHighOnes) {
    struct Case {
        const char* name;
        float ledge;
        bool climbs;
    };
    const Case cases[] = {{"0.25 m step", 0.25f, true},
                          {"0.3 m step", 0.29f, true},
                          {"0.5 m ledge", 0.5f, false},
                          {"wall", 3.0f, false}};
    for (const Case& c : cases) {
        Fixture f;
        // The ledge's near face is at x = 2, and half its height is used for both extent and
        // centre so that it stands on the floor.
        BodyHandle ledge =
            f.w->add_fixed_body(BoxShape{{2, c.ledge / 2, 5}}, {4, c.ledge / 2, 0}, identity);
        BodyHandle ch = f.w->add_character(capsule, {0, 0.91f, 0});
        MoveOutcome out = walk(*f.w, ch, {4, 0, 0}, 20);
        if (c.climbs) {
            EXPECT_GT(out.position.x, 3.0f) << c.name;
            // On top, the centre is the usual 0.91 above the ledge: 1.16 for the step of 0.25.
            EXPECT_NEAR(out.position.y, c.ledge + 0.91f, 0.03f) << c.name;
            EXPECT_EQ(out.ground, ledge) << c.name;
        } else {
            // A blocked character stops with its radius of 0.4 plus a gap of 0.01 before the face,
            // at x = 1.59, and stays grounded on the floor.
            EXPECT_NEAR(out.position.x, 2.0f - 0.4f - 0.01f, 0.02f) << c.name;
            EXPECT_NEAR(out.position.y, 0.91f, 0.03f) << c.name;
            EXPECT_EQ(out.ground, f.floor) << c.name;
        }
        EXPECT_TRUE(out.on_ground) << c.name;
    }
}

TEST(CharacterMove, ClimbsAGentleRampButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{30, true}, Case{44, true}, Case{60, false}}) {
        Fixture f;
        float a = c.degrees * std::numbers::pi_v<float> / 180;
        // A long slab tilted about z, rising towards +x, its surface through (2, 0, 0).
        Quat tilt = about_z(a);
        // From the point (2, 0) on the surface, goes the slab's half length of 10 up the slope and
        // then its half thickness of 0.5 into the slab, against the normal {-sin a, cos a}. At 30
        // degrees this is about (10.91, 4.57).
        Vec3 centre{2 + 10 * std::cos(a) + 0.5f * std::sin(a),
                    10 * std::sin(a) - 0.5f * std::cos(a), 0};
        BodyHandle ramp = f.w->add_fixed_body(BoxShape{{10, 0.5f, 5}}, centre, tilt);
        BodyHandle ch = f.w->add_character(capsule, {0, 0.91f, 0});
        MoveOutcome out = walk(*f.w, ch, {4, 0, 0}, 40);
        if (c.climbs) {
            EXPECT_GT(out.position.y, 2.0f) << c.degrees;
            EXPECT_EQ(out.ground, ramp) << c.degrees;
        } else {
            // Standing height is 0.91, so the steep slope may lift the character by less than 0.4
            // m over 40 ticks, where the gentle ones must take it above 2 m.
            EXPECT_LT(out.position.y, 1.3f) << c.degrees;
        }
    }
}

TEST(CharacterMove, CharactersBlockEachOtherUnlessPassing) {
    for (bool passing : {false, true}) {
        Fixture f;
        BodyHandle a = f.w->add_character(capsule, {0, 0.91f, 0});
        f.w->add_character(capsule, {2, 0.91f, 0});
        MoveOptions options;
        options.pass_characters = passing;
        MoveOutcome out = walk(*f.w, a, {4, 0, 0}, 20, options);
        if (passing) {
            // Full travel is 4 m, well past the other character at x = 2.
            EXPECT_GT(out.position.x, 3.5f);
        } else {
            // Two radii of 0.4 and the gap of 0.01 keep the centres 0.81 apart, so the walker
            // stops at 1.19.
            EXPECT_NEAR(out.position.x, 2 - 0.8f - 0.01f, 0.02f);
        }
    }
    // A body that is no character collides with characters even when passing.
    Fixture f;
    // Same capsule and same option, but added as a kinematic body. Passing depends on both sides
    // being characters and not on the shape, so it is stopped at about the same place.
    BodyHandle k = f.w->add_body(BodyKind::kinematic, capsule, {0, 0.91f, 0}, identity);
    f.w->add_character(capsule, {2, 0.91f, 0});
    MoveOptions options;
    options.pass_characters = true;
    EXPECT_LT(walk(*f.w, k, {4, 0, 0}, 20, options).position.x, 1.3f);
}

// The engine's own allocations, counted while a test routes them here.
std::size_t engine_allocations = 0;
// Takes memory from `malloc`, because the test routes `std::free` beside it as the matching
// release. The signature has no place for a context, so the count is kept in a global.
void* counted_engine_allocation(std::size_t size) {
    ++engine_allocations;
    return std::malloc(size);
}

// Bodies added one after another along a line make a deep broad-phase tree: a walk of it needs
// a stack of hundreds of nodes, which the world keeps from one query to the next. Once it has
// grown, overlap, ball and penetration queries over the whole line take no memory from the
// engine's heap.
TEST(PhysicsQueries, BroadPhaseWalksOfADeepTreeKeepTheirStack) {
    auto w = new_physics_world();
    for (int i = 0; i < 500; ++i) {
        // Each box is 0.8 wide at a spacing of 1, so none touch, and the rising x is what makes
        // the tree grow to one side.
        w->add_fixed_body(BoxShape{{0.4f, 0.4f, 0.4f}}, {static_cast<float>(i), 0, 0}, identity);
    }
    // Both query shapes hold the whole line from 0 to 499: the box covers x from -10 to 510 and
    // the ball of radius 300 from -50 to 550. So the walks have to visit the whole tree.
    const ShapeDesc line = BoxShape{{260, 0.5f, 0.5f}};
    const Vec3 middle{250, 0, 0};
    // Kept outside the lambda so that the rooms keep their capacity from one round to the next.
    std::vector<BodyHandle> room;
    std::vector<Penetration> pressed;
    const auto query = [&] {
        w->bodies_in_shape_into(line, middle, identity, nullptr, room);
        EXPECT_EQ(room.size(), 500u);
        w->bodies_in_ball_into(middle, 300, nullptr, room);
        EXPECT_EQ(room.size(), 500u);
        w->shape_penetrations_into(line, middle, identity, nullptr, pressed);
    };
    // The first round grows the stack and the rooms and is not counted; the counter is routed in
    // after it.
    query();
    route_engine_allocations(counted_engine_allocation, std::free);
    engine_allocations = 0;
    for (int i = 0; i < 3; ++i) query();
    // Read before the usual routes are put back, and checked after, so that the counting function
    // is no longer in use when the check runs. The routes hold for the whole process, so later
    // tests depend on their being put back.
    const std::size_t counted = engine_allocations;
    route_engine_allocations(std::malloc, std::free);
    EXPECT_EQ(counted, 0u);
}

TEST(CharacterMove, TwoCharactersMeetingInOneTickDoNotOverlap) {
    Fixture f;
    BodyHandle a = f.w->add_character(capsule, {0, 0.91f, 0});
    BodyHandle b = f.w->add_character(capsule, {2, 0.91f, 0});
    // Both move towards one another in the same tick, with no step in between.
    MoveOutcome ma = f.w->move_character_body(a, {0.9f, -0.01f, 0}, 0.05f);
    // `b` must be stopped by where `a` is now, 0.9, and not by where it began the tick. Against
    // the old place it could go the full way to 1.1, leaving 0.2 between centres that need 0.8.
    MoveOutcome mb = f.w->move_character_body(b, {-0.9f, -0.01f, 0}, 0.05f);
    EXPECT_NEAR(ma.position.x, 0.9f, 1e-4);
    EXPECT_GE(mb.position.x - ma.position.x, 0.8f);
}

// A crowd put on one place walks apart: characters standing on one line block none of the
// moves out of the crowd, whichever way each leaves; once apart they block one another again.
TEST(CharacterMove, CharactersPutOnOnePlaceWalkApart) {
    Fixture f;
    std::vector<BodyHandle> crowd;
    for (int i = 0; i < 3; ++i) crowd.push_back(f.w->add_character(capsule, {0, 0.91f, 0}));
    // Three ways 120 degrees apart, each about 4 m/s long, so that the characters separate evenly.
    const Vec3 ways[] = {{4, 0, 0}, {-2, 0, 3.46f}, {-2, 0, -3.46f}};
    std::vector<MoveOutcome> outs(3);
    float fall = -0.05f;
    for (int tick = 0; tick < 10; ++tick) {
        for (int i = 0; i < 3; ++i) {
            outs[i] = f.w->move_character_body(
                crowd[i], {ways[i].x * 0.05f, fall, ways[i].z * 0.05f}, 0.05f);
        }
    }
    for (int i = 0; i < 3; ++i) {
        float travelled = std::hypot(outs[i].position.x, outs[i].position.z);
        // Ten ticks of 0.2 m make 2 m for a free walk. The limit of 1.8 leaves little room for
        // being held back by the others at the start.
        EXPECT_GT(travelled, 1.8f) << i;
        EXPECT_TRUE(outs[i].on_ground) << i;
    }
    // One leaving a pair on one place still stops at a third character.
    Fixture g;
    BodyHandle a = g.w->add_character(capsule, {0, 0.91f, 0});
    g.w->add_character(capsule, {0, 0.91f, 0});
    g.w->add_character(capsule, {2, 0.91f, 0});
    // Being let out of the crowd covers only the character standing on the same place. The one at
    // x = 2 blocks as usual, at 2 - 0.81 = 1.19.
    EXPECT_NEAR(walk(*g.w, a, {4, 0, 0}, 20).position.x, 2 - 0.8f - 0.01f, 0.02f);
}

TEST(CharacterMove, ObstaclesBlockAndSupportButAreNeverGroundOrQueried) {
    auto w = new_physics_world();
    BodyHandle c = w->add_character(capsule, {0, 0.91f, 0});
    MoveOptions options;
    // The first obstacle serves as a floor with its top at 0 and the second as a wall with its
    // near face at x = 2.5. They are passed with the move and are not bodies in the world.
    options.obstacles.push_back({BoxShape{{5, 0.5f, 5}}, {0, -0.5f, 0}});
    options.obstacles.push_back({BoxShape{{0.5f, 2, 5}}, {3, 2, 0}});
    MoveOutcome out = walk(*w, c, {4, 0, 0}, 20, options);
    EXPECT_TRUE(out.on_ground);
    // The character stands, but on something without a handle, so there is no ground body to name.
    // A caller must not take `on_ground` to mean that `ground` is set.
    EXPECT_FALSE(out.ground);
    EXPECT_NEAR(out.position.x, 2.5f - 0.4f - 0.01f, 0.02f);
    // The character itself is excluded, and the obstacles exist for the moves only, so the ray
    // finds nothing.
    EXPECT_FALSE(w->cast_ray({0, 5, 0}, {0, -1, 0}, 10, c));
}

TEST(CharacterMove, ExcludedBodyIsPassedThrough) {
    Fixture f;
    BodyHandle wall = f.w->add_fixed_body(BoxShape{{0.5f, 2, 5}}, {3, 2, 0}, identity);
    BodyHandle c = f.w->add_character(capsule, {0, 0.91f, 0});
    MoveOptions options;
    options.exclude = wall;
    // Thirty ticks are 6 m of travel, through the wall between x = 2.5 and 3.5.
    EXPECT_GT(walk(*f.w, c, {4, 0, 0}, 30, options).position.x, 5.0f);
    options.exclude = 999;  // unknown: ignored
    // Goes on from where the first walk ended, beyond the wall, so the wall no longer matters
    // here. What counts is that an unknown handle doesn't upset the move.
    EXPECT_GT(walk(*f.w, c, {4, 0, 0}, 5, options).position.x, 5.0f);
}

TEST(CharacterMove, WalkingOffALedgeFallsAndSnapsDownShortDrops) {
    Fixture f;
    // The platform's top is at 0.2, so standing on it puts the centre at 1.11, and its edge is at
    // x = 2.
    f.w->add_fixed_body(BoxShape{{2, 0.1f, 5}}, {0, 0.1f, 0}, identity);
    BodyHandle c = f.w->add_character(capsule, {0, 1.11f, 0});
    // The 0.2 m drop at x = 2 is snapped down while walking.
    MoveOutcome out = walk(*f.w, c, {4, 0, 0}, 20);
    EXPECT_TRUE(out.on_ground);
    // After 4 m of walking the character has left the platform and stands on the floor, at the
    // usual height of 0.91.
    EXPECT_EQ(out.ground, f.floor);
    EXPECT_NEAR(out.position.y, 0.91f, 0.02f);
}

}  // namespace
}  // namespace morva::physics
