// The build checks on a mirror world with real physics: each refusal reason at the pose that
// gives it, the order that decides between two, moves of own and others' pieces, the status's
// piece cap and the verdicts the ghost and the previews carry.

#include <gtest/gtest.h>

#include <string>

#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;
using blocks::RefusalReason;

// Build with `plots` as given, at most 3 pieces a player; four 1 m cubes: free, priced in
// coins, consumed from the bag, and one that only rests on the ground and needs an unlock.
std::string manifest(bool plots) {
    return std::string(R"(name = "Verdicts"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.save]
version = "1"
[blocks.progression]
version = "1"
[blocks.build]
version = "1"
[blocks.build.settings]
plots = )") +
           (plots ? "true" : "false") +
           R"(
max_per_player = 3
range = 12
[[placeables]]
id = "cube"
[[placeables]]
id = "gold"
price = 5
[[placeables]]
id = "brick"
consume = true
[[placeables]]
id = "rune"
on = ["ground"]
unlock = "runes"
)";
}

struct VerdictWorld {
    World world;
    ScriptId player = 0;

    explicit VerdictWorld(bool plots = false)
        : world(client::testing::mirror_world_from(manifest(plots).c_str())) {
        auto joined = join_player_entity(world, "ann");
        EXPECT_TRUE(joined);
        player = joined->second;
        world.store.insert(*entity_by_id(world, player), Transform{{0, 0, 0}, Quat{}});
        part({0, -0.5f, 0}, {60, 1, 60});  // the ground, top at y = 0
    }

    // An entity with a place and nothing to collide with.
    ScriptId bare(Vec3 at) {
        ScriptId id = *allocate_script_id(world);
        EXPECT_TRUE(spawn_with_id(world, id));
        world.store.insert(*entity_by_id(world, id), Transform{at, Quat{}});
        return id;
    }

    ScriptId part(Vec3 at, Vec3 size) {
        ScriptId id = *allocate_script_id(world);
        EXPECT_TRUE(spawn_with_id(world, id));
        world.store.insert(*entity_by_id(world, id), Transform{at, Quat{}});
        Part p;
        p.size = size;
        world.store.insert(*entity_by_id(world, id), p);
        scene::build_parts(world, id);
        return id;
    }

    void set(ScriptId id, const char* kind_name, ValueList values) {
        const auto k = component_by_name(world.registry, kind_name);
        ASSERT_TRUE(k) << kind_name;
        set_component(world, id, *k, std::move(values));
    }

    ScriptId piece(Vec3 at, ScriptId owner) {
        const ScriptId id = part(at, {1, 1, 1});
        set(id, "Placed", {S("cube"), Ent(owner)});
        return id;
    }

    blocks::PlaceableShape placeable(const char* id) {
        auto p = blocks::placeable_shape(world, id);
        EXPECT_TRUE(p) << id;
        return p ? *p : blocks::PlaceableShape{};
    }

    // A 1 m cube resting on a top at `hit`.
    blocks::PiecePose on_top(const blocks::PlaceableShape& p, Vec3 hit) {
        return blocks::pose_on_surface(p, hit, 0, 0);
    }

    std::uint8_t verdict(const char* id, Vec3 hit) {
        const auto p = placeable(id);
        return blocks::verdict_byte(blocks::place_verdict(world, player, p, on_top(p, hit)));
    }
};

constexpr std::uint8_t code(RefusalReason r) { return static_cast<std::uint8_t>(r); }

TEST(BuildVerdict, EachReasonWhereItApplies) {
    VerdictWorld v;
    v.part({-5.5f, 0.5f, 0}, {1, 1, 1});  // a crate in the way
    v.piece({5, 0.5f, 0}, v.player);      // a piece to stand on
    v.set(v.player, "Wallet", {I(3)});
    struct Case {
        const char* what;
        const char* placeable;
        Vec3 hit;
        std::uint8_t verdict;
    };
    const Case cases[] = {
        {"free ground", "cube", {2, 0, 2}, blocks::no_refusal},
        {"touching the crate's side", "cube", {-4.6f, 0, 0}, blocks::no_refusal},
        {"inside the crate", "cube", {-5.6f, 0, 0}, code(RefusalReason::blocked)},
        {"on top of a piece", "cube", {5, 1, 0}, blocks::no_refusal},
        {"in the air", "cube", {2, 4, 2}, code(RefusalReason::surface)},
        {"beyond the range", "cube", {20, 0, 0}, code(RefusalReason::range)},
        {"3 coins for 5", "gold", {2, 0, 2}, code(RefusalReason::funds)},
        {"no brick in the bag", "brick", {2, 0, 2}, code(RefusalReason::funds)},
        {"not unlocked", "rune", {2, 0, 2}, code(RefusalReason::locked)},
        {"locked comes before range", "rune", {20, 0, 0}, code(RefusalReason::locked)},
    };
    for (const Case& c : cases) EXPECT_EQ(v.verdict(c.placeable, c.hit), c.verdict) << c.what;

    v.set(v.player, "Wallet", {I(5)});
    EXPECT_EQ(v.verdict("gold", {2, 0, 2}), blocks::no_refusal);
    v.set(v.player, "Inventory", {L({S("brick")}), L({I(1)}), I(1), I(0), I(-1)});
    EXPECT_EQ(v.verdict("brick", {2, 0, 2}), blocks::no_refusal);
    // Once unlocked, a placeable that rests on the ground only is refused on top of a piece.
    v.set(v.player, "Progress", {I(1), I(0), I(0), I(0), L({S("runes")}), I(0), L({}), L({})});
    EXPECT_EQ(v.verdict("rune", {2, 0, 2}), blocks::no_refusal);
    EXPECT_EQ(v.verdict("rune", {5, 1, 0}), code(RefusalReason::surface));

    // The player's cap is 3: a third own piece leaves no room for a fourth.
    v.piece({8, 0.5f, 4}, v.player);
    EXPECT_EQ(v.verdict("cube", {2, 0, 2}), blocks::no_refusal);
    v.piece({8, 0.5f, 6}, v.player);
    EXPECT_EQ(v.verdict("cube", {2, 0, 2}), code(RefusalReason::limit));
}

TEST(BuildVerdict, MovesOfOwnAndOthersPieces) {
    VerdictWorld v;
    const ScriptId mine = v.piece({2, 0.5f, 0}, v.player);
    const ScriptId theirs = v.piece({-2, 0.5f, 0}, 999);
    const auto cube = v.placeable("cube");
    auto move = [&](ScriptId piece, Vec3 hit) {
        return blocks::verdict_byte(
            blocks::move_verdict(v.world, v.player, cube, v.on_top(cube, hit), piece));
    };
    // Its own old place does not block a piece; another piece does.
    EXPECT_EQ(move(mine, {2.4f, 0, 0}), blocks::no_refusal);
    EXPECT_EQ(move(mine, {-2, 0, 0}), code(RefusalReason::blocked));
    EXPECT_EQ(move(theirs, {4, 0, 4}), code(RefusalReason::owner));
    EXPECT_EQ(move(mine, {30, 0, 0}), code(RefusalReason::range));
}

TEST(BuildVerdict, PlotsAndTheStatusCap) {
    VerdictWorld v(true);
    v.set(v.player, "Inventory", {L({S("cube")}), L({I(1)}), I(1), I(0), I(-1)});
    // No plot yet: every pose is outside it.
    EXPECT_EQ(v.verdict("cube", {1, 0, 1}), code(RefusalReason::plot));
    auto status = blocks::build_status_for(v.world, v.player);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->cap, 3);
    // A 6 x 16 x 6 m plot around the origin with a limit of 2.
    const ScriptId plot = v.bare({0, 0, 0});
    v.set(plot, "Plot", {Ent(v.player), Value::vec3(6, 16, 6), I(2), Ent(0)});
    EXPECT_EQ(v.verdict("cube", {1, 0, 1}), blocks::no_refusal);
    EXPECT_EQ(v.verdict("cube", {3.2f, 0, 0}), code(RefusalReason::plot));  // sticks out
    EXPECT_EQ(blocks::build_status_for(v.world, v.player)->cap, 2);
    v.set(plot, "Plot", {Ent(v.player), Value::vec3(6, 16, 6), I(0), Ent(0)});
    EXPECT_EQ(blocks::build_status_for(v.world, v.player)->cap, 3);  // no limit of its own
}

TEST(BuildVerdict, GhostAndPreviewCarryTheirVerdicts) {
    VerdictWorld v;
    v.set(v.player, "Inventory", {L({S("cube")}), L({I(1)}), I(1), I(0), I(-1)});
    // A ray straight down onto free ground, and one to the ground under a hanging block that
    // the piece would stand in.
    auto preview = blocks::place_preview(v.world, v.player, 0, {2, 6, 2}, {0, -1, 0}, std::nullopt);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->verdict, blocks::no_refusal);
    v.part({-3, 1.0f, 0}, {1, 1, 1});  // a block hanging above the floor
    preview = blocks::place_preview(v.world, v.player, 0, {-3, 0.4f, 0}, {0, -1, 0}, std::nullopt);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->verdict, code(RefusalReason::blocked));
    // Moving an own piece follows the move rules.
    const ScriptId mine = v.piece({4, 0.5f, 4}, v.player);
    preview = blocks::place_preview(v.world, v.player, 0, {4.2f, 6, 4}, {0, -1, 0}, mine);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->moving);
    EXPECT_EQ(preview->verdict, blocks::no_refusal);
}

}  // namespace
}  // namespace morva::client
