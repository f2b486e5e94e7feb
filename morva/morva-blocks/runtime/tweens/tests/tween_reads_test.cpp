// Tween records read from their component values, the eases and the pose at a time; the attach
// reading with marks, and the health reading.
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/attach/attach_block.h"
#include "morva/morva-blocks/blocks/health/health_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;

TweenState straight(float seconds, std::uint8_t ease, std::uint8_t mode) {
    TweenState t;
    t.to_position = Vec3{10, 0, 0};
    t.seconds = seconds;
    t.ease = ease;
    t.mode = mode;
    t.started = 1.0;
    return t;
}

TEST(TweenReads, FieldsReadTolerantly) {
    const TweenState t =
        tween_from_fields({V(1, 2, 3), R(0, 0, 0, 2), V(4, 5, 6), B(true), E(1), I(3),
                           R(0, 1, 0, 0), I(2), E(9), E(7), F(12.5), L({V(1, 1, 1), S("x")})});
    EXPECT_EQ(t.from_position, (Vec3{1, 2, 3}));
    EXPECT_EQ(t.from_rotation, (Quat{0, 0, 0, 1}));  // normalised
    EXPECT_EQ(t.to_position, (Vec3{4, 5, 6}));
    EXPECT_EQ(t.turn, TweenTurn::yaw);
    EXPECT_EQ(t.yaw, 3.0f);
    EXPECT_EQ(t.seconds, 2.0f);
    EXPECT_EQ(t.ease, 6);  // capped
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.started, 12.5);
    EXPECT_EQ(t.path, (std::vector<Vec3>{{1, 1, 1}, {0, 0, 0}}));

    const TweenState bad = tween_from_fields({S("x"), R(0, 0, 0, 0), V(4, 5, 6), B(false)});
    EXPECT_EQ(bad.from_position, (Vec3{}));
    EXPECT_EQ(bad.from_rotation, (Quat{}));
    EXPECT_FALSE(bad.moves());
    EXPECT_EQ(bad.turn, TweenTurn::keep);
    EXPECT_EQ(bad.ease, 0);
    EXPECT_EQ(bad.mode, 0);
}

TEST(TweenReads, EasesAndModes) {
    struct Case {
        std::uint8_t ease, mode;
        float seconds;
        double at;  // world time (started at 1)
        float x;    // expected position x
    };
    const Case cases[] = {
        {0, 0, 2, 2, 5},       // linear half way
        {0, 0, 0, 1.025, 5},   // seconds under 0.05 count as 0.05
        {0, 0, 2, 0, 0},       // before the start
        {0, 0, 2, 9, 10},      // once stays at the end
        {1, 0, 2, 2, 2.5},     // in: t²
        {2, 0, 2, 2, 7.5},     // out
        {3, 0, 2, 1.5, 1.25},  // in_out, first half
        {0, 1, 2, 4, 5},       // loop: 1.5 passes
        {0, 2, 2, 4, 5},       // ping_pong at t = 1.5: half way back
        {0, 2, 2, 5, 0},       // ping_pong at t = 2: home
        {6, 0, 2, 3, 10},      // elastic at exactly 1
        {5, 0, 2, 3, 10},      // bounce ends on the target
    };
    for (const Case& c : cases) {
        const TweenSample s = sample_tween(straight(c.seconds, c.ease, c.mode), c.at);
        EXPECT_NEAR(s.position.x, c.x, 1e-4) << int(c.ease) << " " << int(c.mode) << " " << c.at;
    }
    // back overshoots the target by about 10% near 58% of the time and ends on it.
    float most = 0;
    for (int i = 0; i <= 100; ++i) {
        most = std::max(most, sample_tween(straight(1, 4, 0), 1 + i / 100.0).position.x);
    }
    EXPECT_NEAR(most, 11.0f, 0.05f);
    EXPECT_NEAR(sample_tween(straight(1, 4, 0), 2).position.x, 10.0f, 1e-5);
}

TEST(TweenReads, TurnsAndPaths) {
    TweenState spin;
    spin.turn = TweenTurn::yaw;
    spin.yaw = 2 * std::numbers::pi_v<float>;
    spin.seconds = 1;
    spin.mode = 1;  // loop: one full turn per pass, no jump at the wrap
    const float quarter = rotation::rotation_yaw(sample_tween(spin, 0.25).rotation);
    EXPECT_NEAR(quarter, std::numbers::pi / 2, 1e-4);
    const Quat near_end = sample_tween(spin, 0.999).rotation;
    const Quat start = sample_tween(spin, 1.0).rotation;
    EXPECT_GT(std::abs(near_end.w * start.w + near_end.y * start.y), 0.999f);

    TweenState keep;
    keep.from_rotation = {0, 1, 0, 0};
    keep.seconds = 1;
    EXPECT_EQ(sample_tween(keep, 0.5).rotation, keep.from_rotation);

    // A loop around a square that ends within 5 cm of the start is closed: the curve leaves
    // the start towards the second point without the open end's overshoot.
    TweenState square;
    square.seconds = 1;
    square.mode = 1;
    square.path = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0.04f, 0, 0}};
    const Vec3 closed = sample_tween(square, 0.01).position;
    square.path.back() = {0.06f, 0, 0};
    const Vec3 open = sample_tween(square, 0.01).position;
    // Closed, the curve leaves the start along (second point - last leg's start) / 2, so it
    // dips well below z = 0; open, it leaves along the first leg.
    EXPECT_LT(closed.z, open.z - 0.05f);
    EXPECT_NEAR(open.z, 0.0f, 0.01f);
    EXPECT_NEAR(path_position(square.path, 1.0f, false).x, 0.06f, 1e-5);
    EXPECT_EQ(path_position({}, 0.5f, false), (Vec3{}));
}

// The engine's world with the given block added, bound as in a game, and its context built.
world::World engine_world_with(BlockDescriptor block) {
    world::World w = engine_world();
    bind_declarations(std::span(&block, 1), block_behaviours());
    for (const BlockComponent& c : block.components) {
        if (!world::register_component(
                w.registry,
                world::ComponentDef{c.name, world::clone_fields(c.fields), c.replicated, c.ops},
                block.name))
            std::abort();
    }
    w.blocks.push_back(world::block_config_defaults(std::move(block)));
    if (!world::resolve_block_contexts(w)) std::abort();
    return w;
}

TEST(AttachReads, ParentsMarksAndRefusals) {
    world::World w = engine_world_with(declare_attach_block());
    const auto attached = kind(w, "Attached");
    for (world::ScriptId id : {1u, 2u, 3u}) spawn(w, id);
    world::set_component(w, 1, kind(w, "Transform"), {V(0, 0, 0), F(0), R(0, 0, 0, 1)});
    world::set_component(w, 1, kind(w, "Part"), {E(0), V(2, 4, 2)});
    world::set_component(w, 1, kind(w, "Model"), {S("crate")});
    world::scene::StockLibrary lib;
    world::scene::StockModel crate;
    crate.id = "crate";
    crate.size = {1, 2, 1};
    crate.marks = {{"top", {0, 1, 0.5f}}};
    lib.models.push_back(crate);
    world::scene::insert_stock_library(w, lib);

    struct Case {
        world::ScriptId to;
        const char* mark;
        Value offset;
        Value rotation;
        std::optional<Vec3> expected;
    };
    const Case cases[] = {
        {1, "", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 0, 0}},
        {1, "top", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 2, 1}},  // mark scaled by 2
        {1, "none", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 0, 0}},
        {1, "", V(1, finf, 0), R(0, 0, 0, 0), Vec3{0, 0, 0}},  // non-finite offset: zero
        {2, "", V(1, 0, 0), R(0, 0, 0, 1), std::nullopt},      // itself
        {3, "", V(1, 0, 0), R(0, 0, 0, 1), std::nullopt},      // parent without Transform
    };
    for (const Case& c : cases) {
        world::set_component(w, 2, attached, {Ent(c.to), S(c.mark), c.offset, c.rotation});
        auto a = attached_of(w, 2);
        ASSERT_EQ(a.has_value(), c.expected.has_value()) << c.to << c.mark;
        if (a) {
            EXPECT_EQ(a->offset, *c.expected) << c.mark;
            EXPECT_EQ(a->rotation, (Quat{}));
        }
    }
    EXPECT_FALSE(attached_of(w, 1));

    // A game without the attach block has no attachments, though a script's own component of
    // that name says the same.
    world::World plain = engine_world();
    const auto own = *world::register_component(
        plain.registry, world::ComponentDef{"Attached", {}, true, std::nullopt}, std::string("g"));
    for (world::ScriptId id : {1u, 2u}) spawn(plain, id);
    world::set_component(plain, 1, kind(plain, "Transform"), {V(0, 0, 0), F(0), R(0, 0, 0, 1)});
    world::set_component(plain, 2, own, {Ent(1), S(""), V(1, 0, 0), R(0, 0, 0, 1)});
    EXPECT_FALSE(attached_of(plain, 2));
}

TEST(HealthReads, CurrentHealth) {
    world::World w = engine_world_with(declare_health_block());
    spawn(w, 1);
    spawn(w, 2);
    const auto health = kind(w, "Health");
    world::set_component(w, 1, health, {F(42), F(100), F(0)});
    EXPECT_EQ(health_now(w, 1), 42.0);
    EXPECT_FALSE(health_now(w, 2));  // no component
    world::set_component(w, 2, health, {S("x")});
    EXPECT_EQ(health_now(w, 2), 0.0);

    // A game without the health block has no health, though a script's own component of that
    // name holds a number.
    world::World plain = engine_world();
    spawn(plain, 1);
    const auto own = *world::register_component(
        plain.registry, world::ComponentDef{"Health", {}, true, std::nullopt}, std::string("g"));
    world::set_component(plain, 1, own, {F(42), F(100), F(0)});
    EXPECT_FALSE(health_now(plain, 1));
    EXPECT_FALSE(health_depleted(plain, 1));
}

TEST(TweenReads, TweenPosesKeepWhatTheTweenLeavesAlone) {
    const float half = std::sqrt(0.5f);
    // Tween values: from, from rotation, to, moves, turn, yaw, rotation, seconds, ease, mode,
    // started (at 0; sampled at 1 s of 2).
    auto tween = [](bool moves, std::uint16_t turn) {
        return ValueList{V(0, 0, 0),    R(0, 0, 0, 1), V(10, 0, 0), B(moves), E(turn), F(0),
                         R(0, 1, 0, 0), F(2),          E(0),        E(0),     F(0)};
    };
    const Quat quarter{0, half, 0, half};
    struct Case {
        const char* name;
        TweenedPart part;
        PartPose want;
    };
    const Case cases[] = {
        {"moves, the part's rotation stays",
         {1, tween(true, 0), {V(3, 4, 5), F(0), R(0, half, 0, half)}},
         {1, quarter, {5, 0, 0}}},
        {"neither moves nor turns",
         {2, tween(false, 0), {V(3, 4, 5), F(0), R(0, half, 0, half)}},
         {2, quarter, {3, 4, 5}}},
        {"a position alone keeps no turn",
         {3, tween(false, 0), {V(3, 4, 5)}},
         {3, {0, 0, 0, 1}, {3, 4, 5}}},
        {"an unusable rotation is no turn",
         {4, tween(false, 0), {V(3, 4, 5), F(1), R(0, 0, 0, 0)}},
         {4, {0, 0, 0, 1}, {3, 4, 5}}},
        {"a position alone with a turning tween",
         {5, tween(false, 2), {V(3, 4, 5)}},
         {5, rotation::rotation_slerp({0, 0, 0, 1}, {0, 1, 0, 0}, 0.5f), {3, 4, 5}}},
        {"no transform values", {6, tween(true, 0), {}}, {6, {0, 0, 0, 1}, {5, 0, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<PartPose> got = tween_poses({&c.part, 1}, 1.0);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].body, c.want.body) << c.name;
        EXPECT_EQ(got[0].position, c.want.position) << c.name;
        EXPECT_EQ(got[0].rotation, c.want.rotation) << c.name;
    }
}

}  // namespace
}  // namespace morva::blocks
