// The attach block over ticks: a follower takes its target's pose turned by the target, chains
// and cycles stop at four links, an entity attached to itself stays, a gone target drops the
// attachment, and a mark places the follower on the stock model a figure or a part shows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

const Value identity = Value::rotation(0, 0, 0, 1);

ValueList attached_to(ScriptId to, Vec3 offset = {0, 0, 0}, Value rotation = identity,
                      std::string mark = "") {
    return {Value::entity(to), Value::string(std::move(mark)), Value::vec3(offset),
            std::move(rotation)};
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

// A mark names a point of the stock model the target shows. An NPC whose kind is drawn as the
// bench stands the bench on its feet: its seat, at the bench's middle height, lies half the
// bench's height above the NPC's feet. A part showing the bench stretches the seat with it.
TEST(Attach, MarksOnAFiguresModelAndOnAPartsModel) {
    MechanismWorld w(
        "[blocks.attach]\nversion = \"1\"\n[blocks.health]\nversion = \"1\"\n"
        "[blocks.stock3d]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
        "[blocks.npcs.settings]\n"
        "kinds = [\"sitter\", \"imp\"]\nbehaviours = [\"idle\", \"idle\"]\n"
        "models = [\"town_slat_bench\"]\n");
    world::scene::StockModel bench;
    bench.id = "town_slat_bench";
    bench.size = {1.8f, 0.9f, 0.65f};
    bench.marks = {{"seat", {0, 0, 0.05f}}};
    world::scene::StockLibrary library;
    library.models.push_back(bench);
    world::scene::insert_stock_library(w.world, library);
    w.ground();
    auto spawn = [&](const char* kind, Vec3 feet) {
        const BlockCallResult got =
            testing::call(w.world, "npcs", "spawn", {Value::string(kind), Value::vec3(feet)});
        EXPECT_TRUE(got && *got) << kind;
        return got && *got ? schema::entity_of(&**got).value_or(0) : 0;
    };
    const ScriptId sitter = spawn("sitter", {10, 0, 10});
    const ScriptId imp = spawn("imp", {-10, 0, 10});  // drawn as its figure: no model
    ASSERT_NE(sitter, 0u);
    ASSERT_NE(imp, 0u);
    const ScriptId shown = w.part({20, 0.9f, 40}, {3.6f, 1.8f, 1.3f});  // the bench doubled
    w.put(shown, "Model", {Value::string("town_slat_bench")});
    w.step(5);
    const Vec3 feet_up = w.position(sitter);  // where the NPC stands, its feet 0.9 m lower
    const Vec3 imp_at = w.position(imp);

    const ScriptId on_sitter = w.part({0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    const ScriptId off_sitter = w.part({0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    const ScriptId on_imp = w.part({0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    const ScriptId on_part = w.part({0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    w.put(on_sitter, "Attached", attached_to(sitter, {0, 0, 0}, identity, "seat"));
    w.put(off_sitter, "Attached", attached_to(sitter, {0, 0, 0}, identity, "back"));
    w.put(on_imp, "Attached", attached_to(imp, {0, 0, 0}, identity, "seat"));
    w.put(on_part, "Attached", attached_to(shown, {0, 0, 0}, identity, "seat"));
    w.step();
    ASSERT_TRUE(near(w.position(sitter), feet_up)) << "the NPC stood still";
    EXPECT_TRUE(near(w.position(on_sitter), {feet_up.x, feet_up.y - 0.45f, feet_up.z + 0.05f}))
        << w.position(on_sitter).y << " " << w.position(on_sitter).z;
    EXPECT_TRUE(near(w.position(off_sitter), feet_up)) << "a mark the bench lacks";
    EXPECT_TRUE(near(w.position(on_imp), imp_at)) << "a kind without a model";
    EXPECT_TRUE(near(w.position(on_part), {20, 0.9f, 40.1f})) << w.position(on_part).z;

    // The figure's mark reads the same off the world.
    const auto seat = mark_offset(w.world, sitter, "seat");
    ASSERT_TRUE(seat.has_value());
    EXPECT_TRUE(near(*seat, {0, -0.45f, 0.05f}));
    EXPECT_EQ(figure_mark(w.world, shown, "seat"), std::nullopt) << "a part is no figure";
}

}  // namespace
}  // namespace morva::blocks
