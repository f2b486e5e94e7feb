// The attach block over ticks: a follower takes its target's pose turned by the target, chains
// and cycles stop at four links, an entity attached to itself stays, and a gone target drops
// the attachment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/live/tests/mechanism_world.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

const Value identity = Value::rotation(0, 0, 0, 1);

ValueList attached_to(ScriptId to, Vec3 offset = {0, 0, 0}, Value rotation = identity) {
    return {Value::entity(to), Value::string(""), Value::vec3(offset), std::move(rotation)};
}

bool near(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
           std::fabs(a.z - b.z) < 1e-4f;
}

TEST(Attach, FollowersChainsCyclesAndGoneTargets) {
    MechanismWorld w("[blocks.attach]\nversion = \"1\"\n");
    const float half = std::numbers::pi_v<float> / 4;
    const ScriptId base =
        w.part({10, 0, 0}, {1, 1, 1}, 1, schema::Quat{0, std::sin(half), 0, std::cos(half)});
    const ScriptId a = w.part({0, 0, 0}, {1, 1, 1}, 1);
    const ScriptId b = w.part({0, 0, 0}, {1, 1, 1}, 1);
    w.put(a, "Attached", attached_to(base, {1, 0, 0}));
    w.put(b, "Attached", attached_to(a, {0, 2, 0}));
    w.step();
    // A quarter turn about y takes the offset's x onto world -z.
    EXPECT_TRUE(near(w.position(a), {10, 0, -1}));
    EXPECT_TRUE(near(w.position(b), {10, 2, -1}));

    // Each attached to the other: they settle at the fourth link and do not loop.
    const ScriptId c = w.part({5, 5, 5}, {1, 1, 1}, 1);
    const ScriptId d = w.part({7, 5, 5}, {1, 1, 1}, 1);
    w.put(c, "Attached", attached_to(d, {1, 0, 0}));
    w.put(d, "Attached", attached_to(c, {1, 0, 0}));
    w.step();
    EXPECT_TRUE(near(w.position(c), {9, 5, 5}));
    EXPECT_TRUE(near(w.position(d), {11, 5, 5})) << "d reads c after c moved this tick";

    // Attached to itself: kept and never moved; a target removed drops the follower's.
    const ScriptId self = w.part({3, 0, 3}, {1, 1, 1}, 1);
    w.put(self, "Attached", attached_to(self, {5, 5, 5}));
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{base}));
    w.step();
    EXPECT_FALSE(w.get(self, "Attached").empty());
    EXPECT_TRUE(near(w.position(self), {3, 0, 3}));
    EXPECT_TRUE(w.get(a, "Attached").empty());
    EXPECT_TRUE(near(w.position(a), {10, 0, -1})) << "it stays where it was last placed";
}

}  // namespace
}  // namespace morva::blocks
