// Wheel angles follow the distance a vehicle travels; jumps, gaps and silence reset them.
#include "morva/morva-client/poses/wheel_spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-client/tests/view_fixture.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::client {
namespace {

using namespace testing;

constexpr float two_pi = 2 * std::numbers::pi_v<float>;

struct Wheels {
    ViewWorld v;
    WheelSpin spin;
    Wheels() {
        world::scene::StockModel kart;
        kart.id = "kart";
        kart.size = {1, 0.6f, 1};
        kart.nodes = {{"wheel_fl", {0, 0.2f, 0}},  // radius 0.3 + 0.2
                      {"body", {}},
                      {"wheel", {}},             // too short a name
                      {"wheel_r", {0, -1, 0}}};  // radius at least 0.1
        world::scene::StockLibrary lib;
        lib.models.push_back(kart);
        world::scene::insert_stock_library(v.w(), lib);
        const ecs::Entity e = v.place(9, {0, 0, 0});
        v.w().store.insert(e, world::Vehicle{});
        world::vehicle::VehicleBody body;
        body.fit.has_model = 1;
        v.w().store.insert(e, body);
    }
    const WheelFrame& step(std::uint32_t tick, float z) {
        v.place(9, {0, 0, z});
        update_wheel_spin(spin, v.w(), tick);
        return spin.at(9).back();
    }
};

float wrapped(float a) {
    a = std::fmod(a, two_pi);
    return a < 0 ? a + two_pi : a;
}

TEST(WheelSpin, FollowsTravelAndResetsOnJumps) {
    Wheels w;
    const WheelFrame first = w.step(1, 0);
    EXPECT_EQ(first.spins, (std::array<float, wheel_slots>{}));
    EXPECT_EQ(first.forward, (schema::Vec3{0, 0, -1}));
    // 1 m forward (towards -z) in one tick: the 0.5 m wheel turns by 2 rad, the 0.1 m one by 10.
    const WheelFrame second = w.step(2, -1);
    EXPECT_NEAR(second.spins[0], -2.0f, 1e-4);
    EXPECT_NEAR(second.spins[3], -10.0f, 1e-3);
    EXPECT_EQ(second.spins[1], 0.0f);
    EXPECT_EQ(second.spins[2], 0.0f);
    EXPECT_NEAR(second.angles[0], wrapped(-2.0f), 1e-4);

    struct Case {
        std::uint32_t tick;
        float z;
        bool continuous;
    };
    const Case cases[] = {
        {3, -3, true},       // 2 m per tick: 60 m/s
        {4, -6, false},      // 3 m in a tick: over 80 m/s
        {20, -6.5f, false},  // 16 ticks later
        {35, -7, true},
    };
    for (const Case& c : cases) {
        const WheelFrame f = w.step(c.tick, c.z);
        EXPECT_EQ(f.spins[0] != 0.0f, c.continuous) << c.tick;
        // Continuous frames stay within the gentle pull of the absolute angle.
        EXPECT_NEAR(f.angles[0], wrapped(c.z * 2), c.continuous ? 0.2f : 1e-4f) << c.tick;
    }
    const std::size_t frames = w.spin.at(9).size();
    update_wheel_spin(w.spin, w.v.w(), 35);  // not newer: no frame
    EXPECT_EQ(w.spin.at(9).size(), frames);
    for (std::uint32_t t = 36; t < 100; ++t) w.step(t, -7);
    EXPECT_EQ(w.spin.at(9).size(), wheel_frames_kept);
    // A vehicle that is gone is forgotten 150 ticks after its last frame.
    w.v.w().store.remove<world::Vehicle>(*world::entity_by_id(w.v.w(), 9));
    update_wheel_spin(w.spin, w.v.w(), 248);
    EXPECT_TRUE(w.spin.contains(9));
    update_wheel_spin(w.spin, w.v.w(), 249);
    EXPECT_FALSE(w.spin.contains(9));
}

}  // namespace
}  // namespace morva::client
