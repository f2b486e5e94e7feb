// Footprint shapes of the model measures, what a footprint touches on a small real scene, the
// graded contact sets and the turn test.

#include "morva/morva-blocks/blocks/vehicles/live/driving/probes.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

TEST(Footprint, CentresAndCylindersFollowTheBody) {
    struct Case {
        const char* name;
        BodyFit fit;
        float inset;
        std::size_t centres;
        float first_z;
        float radius;
        float half_height;
        float centre_y;
    };
    BodyFit flat = builtin_fit(VehicleModel::kart);
    flat.half_height = 0.1f;
    BodyFit narrow = builtin_fit(VehicleModel::kart);
    narrow.half_width = 0.02f;
    const Case cases[] = {
        // s = 1.0 − 0.665 = 0.335: n = ceil(0.67 / 3.6) = 1, two centres at ±s.
        {"kart", builtin_fit(VehicleModel::kart), 0, 2, -0.335f, 0.665f, 0.225f, 0.275f},
        // s = 2.8 − 1.045 = 1.755: n = ceil(3.51 / 3.6) = 1.
        {"truck", builtin_fit(VehicleModel::truck), 0, 2, -1.755f, 1.045f, 0.825f, 0.275f},
        // bottom 0.25, top 0.3: the half height is held at 0.15 around the same centre.
        {"flat", flat, 0, 2, -0.335f, 0.665f, 0.15f, 0.275f},
        {"narrow", narrow, 0.1f, 2, -0.981f, 0.01f, 0.225f, 0.275f},
    };
    for (const Case& c : cases) {
        Footprint f = vehicle_footprint(c.fit, 0.0f, c.inset);
        ASSERT_EQ(f.centres.size(), c.centres) << c.name;
        EXPECT_NEAR(f.centres.front().z, c.first_z, 1e-5f) << c.name;
        EXPECT_NEAR(f.centres.back().z, -c.first_z, 1e-5f) << c.name;
        EXPECT_NEAR(f.shape.radius, c.radius, 1e-5f) << c.name;
        EXPECT_NEAR(f.shape.half_height, c.half_height, 1e-5f) << c.name;
        EXPECT_NEAR(f.centres.front().y, c.centre_y, 1e-5f) << c.name;
    }
    // A square body has one centre; a long one centres at most 3.6 m apart.
    BodyFit square = builtin_fit(VehicleModel::kart);
    square.half_length = 0.7f;
    EXPECT_EQ(vehicle_footprint(square, 0, 0).centres.size(), 1u);
    BodyFit long_body = builtin_fit(VehicleModel::truck);
    long_body.half_length = 9.0f;  // s = 7.955: n = 5
    Footprint f = vehicle_footprint(long_body, 0, 0);
    ASSERT_EQ(f.centres.size(), 6u);
    EXPECT_LE(f.centres[1].z - f.centres[0].z, 3.6f);
    // Turning by a quarter turn lays the centres along x.
    Footprint turned = vehicle_footprint(builtin_fit(VehicleModel::truck), 1.5707964f, 0);
    EXPECT_NEAR(turned.centres.front().x, -1.755f, 1e-4f);
    EXPECT_NEAR(turned.centres.front().z, 0.0f, 1e-4f);
}

// Probe worlds living at once keep their own footprints, and the room one leaves behind gives
// the next the same answers: each footprint is the one worked out afresh.
TEST(Footprint, ProbeWorldsAtOnceAndInTurnAnswerAsFresh) {
    VehicleWorld w;
    const BodyFit kart = builtin_fit(VehicleModel::kart);
    const BodyFit truck = builtin_fit(VehicleModel::truck);
    auto same = [](const Footprint& a, const Footprint& b) {
        return a.centres == b.centres && a.shape.radius == b.shape.radius &&
               a.shape.half_height == b.shape.half_height;
    };
    for (int round = 0; round < 2; ++round) {
        const ProbeWorld outer(w.world);
        const Footprint& kept = outer.footprint(kart, 0.5f, 0.1f);
        {
            const ProbeWorld inner(w.world);
            EXPECT_TRUE(same(inner.footprint(truck, 1.0f, 0), vehicle_footprint(truck, 1.0f, 0)));
            EXPECT_TRUE(same(inner.footprint(truck, 2.0f, 0), vehicle_footprint(truck, 2.0f, 0)));
            EXPECT_TRUE(same(inner.footprint(kart, 3.0f, 0), vehicle_footprint(kart, 3.0f, 0)));
        }
        EXPECT_TRUE(same(kept, vehicle_footprint(kart, 0.5f, 0.1f))) << round;
        EXPECT_TRUE(same(outer.footprint(truck, 1.0f, 0.2f), vehicle_footprint(truck, 1.0f, 0.2f)));
    }
}

TEST(Footprint, OnlyStaticAndKinematicPartsAboveTheSkirtCount) {
    VehicleWorld w;
    w.ground();
    const BodyFit kart = builtin_fit(VehicleModel::kart);
    const Vec3 at{0, 0.4f, 0};  // ride height: underside 0.1 above the ground
    EXPECT_TRUE(footprint_touches(w.world, kart, at, 0, 0).empty());

    struct Case {
        const char* name;
        Vec3 centre;
        Vec3 size;
        std::uint16_t body;
        bool touched;
    } cases[] = {
        {"curb 0.3 above the underside", {0, 0.2f, 0}, {3, 0.4f, 0.5f}, 0, false},
        {"stripe", {0, 0.025f, 0}, {3, 0.05f, 3}, 0, false},
        {"wall 0.5 above the underside", {0, 0.3f, 0}, {3, 0.6f, 0.5f}, 0, true},
        {"kinematic lift", {0, 0.3f, 0}, {1, 0.6f, 1}, 1, true},
        {"dynamic box", {0, 0.5f, 0}, {0.5f, 1, 0.5f}, 2, false},
    };
    for (const Case& c : cases) {
        VehicleWorld v;
        v.ground();
        ScriptId id = v.part(c.centre, c.size, c.body);
        TouchedSet set = footprint_touches(v.world, kart, at, 0, 0);
        EXPECT_EQ(!set.empty(), c.touched) << c.name;
        if (c.touched) {
            EXPECT_EQ(set, TouchedSet{v.get<PartBody>(id)->body}) << c.name;
        }
    }
    // A player and another vehicle inside the footprint are not obstacles.
    ScriptId p = w.join(0, 0);
    (void)p;
    EXPECT_TRUE(footprint_touches(w.world, kart, at, 0, 0).empty());
}

TEST(Footprint, ContactLevelsAndTurns) {
    VehicleWorld w;
    w.ground();
    const BodyFit car = builtin_fit(VehicleModel::car);  // w = 0.9025
    // Levels: 0.05, 0.1083, 0.1805, 0.27075, 0.406125, 0.586625, 0.767125.
    EXPECT_EQ(footprint_contacts(w.world, car, {0, 0.85f, 0}, 0, {}, 0).size(), 7u);
    BodyFit narrow = builtin_fit(VehicleModel::kart);
    narrow.half_width = 0.1f;  // w = 0.095: only 0.05 and 0.0808
    EXPECT_EQ(footprint_contacts(w.world, narrow, {0, 0.4f, 0}, 0, {}, 0).size(), 2u);

    // A wall 1.5 m right of the car's centre, just past its side. Turned across, its ends reach
    // into the wall deeper (more levels touched): refused. Turning back is allowed.
    ScriptId wall = w.part({1.5f, 1, 0}, {0.6f, 2, 10});
    const BodyHandle body = w.get<PartBody>(wall)->body;
    const Vec3 at{0, 0.85f, 0};
    const TouchedSet reference{body};
    const auto straight = footprint_contacts(w.world, car, at, 0, reference, 0);
    const float across = 1.2f;
    const auto turned = footprint_contacts(w.world, car, at, across, reference, 0);
    std::size_t straight_levels = 0, turned_levels = 0;
    for (const auto& s : straight) straight_levels += s.size();
    for (const auto& s : turned) turned_levels += s.size();
    EXPECT_GT(turned_levels, straight_levels);
    EXPECT_FALSE(turn_allowed(w.world, car, at, across, reference, straight));
    EXPECT_TRUE(turn_allowed(w.world, car, at, 0, reference, turned));
    EXPECT_TRUE(turn_allowed(w.world, car, at, across, reference, {}));
}

}  // namespace
}  // namespace morva::world::vehicle
