// Movement effects over ticks on a server world and a mirror world predicting: end ticks,
// stacking and merges, replace, the cap, start delays, ends by clear and remove, the press
// moves and the movement block's calls.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/characters/movement_calls.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using namespace testing;

MoveEffect slow(float speed) {
    MoveEffect e;
    e.speed = speed;
    return e;
}

struct EffectWorld : CharacterWorld {
    EffectWorld() { world.tick_hz = 30; }
    const std::vector<MoveEffect>& list(ScriptId p) { return get<MoveEffects>(p)->effects; }
    // The effect record and options of Movement.apply, in declaration order.
    ValueList apply_args(ScriptId p, float speed, std::optional<Vec3> to = std::nullopt,
                         Vec3 push = {}, Vec3 flow = {}, double seconds = 0,
                         std::uint16_t stack = 0, std::string key = "") {
        ValueList effect = {F(speed),
                            F(1),
                            F(1),
                            F(1),
                            V(0, 0, 0),
                            V(flow.x, flow.y, flow.z),
                            F(0),
                            B(false),
                            V(push.x, push.y, push.z),
                            to ? L({V(to->x, to->y, to->z)}) : L({})};
        return {Value::entity(p), L(std::move(effect)),
                L({F(seconds), E(stack), S(std::move(key))})};
    }
    BlockCallResult call(std::string_view fn, const ValueList& args) {
        return call_block_function(world, "movement", fn, args);
    }
};

TEST(MoveEffects, EndTicksStackingMergeAndReplace) {
    EffectWorld w;
    ScriptId p = w.join();
    w.world.tick = 100;
    struct Case {
        double seconds;
        std::uint32_t until;
    };
    for (Case c : {Case{2, 160}, Case{0.01, 101}, Case{0, 0}, Case{-3, 0}}) {
        w.put(p, MoveEffects{});
        ASSERT_TRUE(edit_move_effects(w.world, p, 1, 100, slow(0.5f), EffectOptions{c.seconds}));
        EXPECT_EQ(w.list(p).back().until, c.until) << c.seconds;
    }

    w.world.store.remove<MoveEffects>(w.entity(p));
    add_move_effect(w.world, p, slow(0.5f), 100, {});
    add_move_effect(w.world, p, slow(0.5f), 100, {});
    EXPECT_EQ(active_effects_at(w.world, p, 100).size(), 2u);  // "add" records stay apart
    add_move_effect(w.world, p, slow(0.5f), 100, {0, StackMode::max, "k"});
    add_move_effect(w.world, p, slow(1.5f), 100, {0, StackMode::max, "k"});
    auto merged = active_effects_at(w.world, p, 100);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[2].speed, 0.5f);  // |ln 0.5| > |ln 1.5|

    // Replace: the earlier effect of the key no longer applies from the later one's start.
    w.world.store.remove<MoveEffects>(w.entity(p));
    add_move_effect(w.world, p, slow(0.5f), 100, {0, StackMode::replace, "r"});
    add_move_effect(w.world, p, slow(0.8f), 100, {0, StackMode::replace, "r"});
    ASSERT_EQ(w.list(p).size(), 1u);  // begun at the move tick: the earlier one goes
    EXPECT_EQ(w.list(p)[0].speed, 0.8f);
}

TEST(MoveEffects, DeferredReplaceKeepsTheEarlierRunningAndTheCapSparesLastingOnes) {
    EffectWorld w;
    ScriptId p = w.join();
    w.world.tick = 100;
    add_move_effect(w.world, p, slow(0.5f), 100, {0, StackMode::replace, "r"});
    add_move_effect(w.world, p, slow(0.8f), 106, {0, StackMode::replace, "r"});  // deferred
    ASSERT_EQ(w.list(p).size(), 2u);
    EXPECT_EQ(w.list(p)[0].until, 106u);
    EXPECT_EQ(active_effects_at(w.world, p, 105)[0].speed, 0.5f);
    EXPECT_EQ(active_effects_at(w.world, p, 106)[0].speed, 0.8f);

    // A 17th effect drops the oldest timed entry, never one that lasts until removed.
    w.world.store.remove<MoveEffects>(w.entity(p));
    std::uint32_t first = *add_move_effect(w.world, p, slow(0.9f), 100, {});  // lasting
    std::uint32_t timed = *add_move_effect(w.world, p, slow(0.7f), 100, {5.0});
    for (int i = 0; i < 14; ++i) add_move_effect(w.world, p, slow(0.6f), 100, {});
    std::uint32_t last = *add_move_effect(w.world, p, slow(0.4f), 100, {});
    ASSERT_EQ(w.list(p).size(), 16u);
    EXPECT_EQ(w.list(p).front().id, first);
    EXPECT_NE(w.list(p)[1].id, timed);
    EXPECT_EQ(w.list(p).back().id, last);
    EXPECT_EQ(last, timed + 15);  // ids keep increasing

    // Sixteen lasting effects: the next one is refused, visibly.
    auto refused = w.call("apply", w.apply_args(p, 0.3f));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              fmt::format("Movement.apply: player {} already has 16 movement effects that last "
                          "until removed",
                          p));
    EXPECT_EQ(w.list(p).back().id, last);
}

TEST(MoveEffects, StartDelayTeleportsPushesAndFlows) {
    EffectWorld w;
    ScriptId p = w.join();
    ScriptId bot = join_fill_bot(w.world, 0)->second;
    w.world.tick = 200;
    player_record_of(w.world, p)->input.acked_tick = 190;  // 10 ticks behind
    EXPECT_EQ(start_delay(w.world, p), 6u);                // capped at 0.2 s
    EXPECT_EQ(start_delay(w.world, bot), 0u);
    player_record_of(w.world, p)->input.acked_tick = 196;
    EXPECT_EQ(start_delay(w.world, p), 2u);
    player_record_of(w.world, p)->input.acked_tick = 197;
    EXPECT_EQ(start_delay(w.world, p), 0u);
    player_record_of(w.world, p)->input.acked_tick = 4294967294u;  // a claim from the future
    EXPECT_EQ(start_delay(w.world, p), 0u);
    player_record_of(w.world, p)->input.acked_tick = 190;

    auto id = w.call("apply", w.apply_args(p, 0.5f, Vec3{1, 2, 3}));
    ASSERT_TRUE(id);
    ASSERT_EQ(w.list(p).size(), 2u);
    EXPECT_EQ(w.list(p)[0].to, (Vec3{1, 2, 3}));
    EXPECT_EQ(w.list(p)[0].start, 200u);  // the teleport lands in the next move
    EXPECT_EQ(w.list(p)[1].start, 206u);  // the slow after the delay
    EXPECT_EQ(*id, Value::integer(w.list(p)[1].id));
    ASSERT_TRUE(w.call("apply", w.apply_args(bot, 1.0f, Vec3{4, 5, 6})));
    EXPECT_EQ(w.list(bot).size(), 1u);  // a teleport alone is one entry
    ASSERT_TRUE(w.call("apply", w.apply_args(bot, 0.5f)));
    EXPECT_EQ(w.list(bot).back().start, 200u);  // a bot gets it from the move tick

    ASSERT_TRUE(w.call("apply", w.apply_args(bot, 1.0f, std::nullopt, {0, 300, 0}, {40, 5, 0})));
    EXPECT_EQ(w.get<Pushes>(bot)->pushes.back().velocity, (Vec3{0, 100, 0}));
    EXPECT_EQ(w.list(bot).back().flow, (Vec3{30, 0, 0}));
    EXPECT_EQ(w.get<Mover>(bot)->push_velocity, (Vec3{0, 100, 0}));
}

TEST(MoveEffects, ClearAndRemoveEndEffectsAtOnceOrAfterTheDelay) {
    EffectWorld w;
    ScriptId p = w.join();
    ScriptId q = w.join(3, 0);
    w.world.tick = 50;
    std::string long_key(40, 'k');
    add_move_effect(w.world, p, slow(0.5f), 50, {0, StackMode::add, long_key});
    EXPECT_EQ(w.list(p)[0].key, std::string(32, 'k'));
    ASSERT_TRUE(movement_clear(w.world, {Value::entity(p), S(long_key)}));
    EXPECT_EQ(w.list(p).size(), 1u);  // compared as given: matches nothing
    ASSERT_TRUE(w.call("clear", {Value::entity(p), S(std::string(32, 'k'))}));
    EXPECT_EQ(w.get<MoveEffects>(p), nullptr);  // the last one gone: no component

    add_move_effect(w.world, p, slow(0.5f), 50, {0, StackMode::add, "a"});
    add_move_effect(w.world, p, slow(0.6f), 50, {0, StackMode::add, "b"});
    ASSERT_TRUE(w.call("clear", {Value::entity(p)}));  // without a key: every effect
    EXPECT_EQ(w.get<MoveEffects>(p), nullptr);

    // A lagging client: the begun effect ends at move tick + delay, a later one goes.
    player_record_of(w.world, q)->input.acked_tick = 40;
    std::uint32_t begun = *add_move_effect(w.world, q, slow(0.5f), 50, {});
    std::uint32_t later = *add_move_effect(w.world, q, slow(0.6f), 60, {});
    EXPECT_EQ(*w.call("remove", {I(later)}), B(true));
    EXPECT_EQ(w.list(q).size(), 1u);
    EXPECT_EQ(*w.call("remove", {I(begun)}), B(true));
    EXPECT_EQ(w.list(q)[0].until, 56u);
    EXPECT_EQ(*w.call("remove", {I(begun)}), B(false));  // already ends there
    for (std::int64_t bad : {0ll, -4ll, 999ll}) EXPECT_EQ(*w.call("remove", {I(bad)}), B(false));
    EXPECT_EQ(*movement_remove(w.world, {}), B(false));
    EXPECT_EQ(*movement_remove(w.world, {S("1")}), B(false));

    w.world.mirror = true;
    EXPECT_EQ(movement_apply(w.world, {}).error(), "Movement.apply is server-only");
    EXPECT_EQ(movement_clear(w.world, {}).error(), "Movement.clear is server-only");
    EXPECT_EQ(movement_remove(w.world, {I(1)}).error(), "Movement.remove is server-only");
    w.world.mirror = false;
    EXPECT_EQ(movement_apply(w.world, {I(3)}).error(), "argument 0: expected a player entity");
    ScriptId bare = w.spawn_bare();
    EXPECT_EQ(movement_clear(w.world, {Value::entity(bare)}).error(),
              fmt::format("entity {} is not a player", bare));
}

TEST(MoveEffects, PressMovesOnTheServerAndPredictedOnTheMirror) {
    EffectWorld server;
    ScriptId p = server.join();
    server.world.tick = 10;
    blocks::DeclaredMove dash;
    dash.dash = 10;
    dash.speed = 2;
    dash.seconds = 1;
    apply_press_move(server.world, p, dash, {0, 5, -3}, 9);
    EXPECT_EQ(server.get<Pushes>(p)->pushes.back().tick, 10u);
    EXPECT_EQ(server.get<Pushes>(p)->pushes.back().velocity, (Vec3{0, 0, -10}));
    ASSERT_EQ(server.list(p).size(), 1u);
    EXPECT_EQ(server.list(p)[0].start, 10u);
    EXPECT_EQ(server.list(p)[0].until, 40u);
    EXPECT_NE(server.list(p)[0].id, 0u);

    blocks::DeclaredMove hop = blocks::blink_move(4);
    apply_press_move(server.world, p, hop, {3, 0, 4}, 9);
    EXPECT_EQ(server.list(p).back().blink, (Vec3{2.4f, 0, 3.2f}));
    apply_press_move(server.world, p, hop, {0, 1, 0}, 9);  // no level aim: no blink, nothing
    EXPECT_EQ(server.list(p).size(), 2u);

    // The mirror world predicts only its local player, under id 0 from the next tick.
    EffectWorld mirror;
    ScriptId m = mirror.join();
    ScriptId other = mirror.join(3, 0);
    mirror.world.mirror = true;
    mirror.world.local_player = m;
    apply_press_move(mirror.world, other, dash, {0, 0, -1}, 20);
    EXPECT_EQ(mirror.get<MoveEffects>(other), nullptr);
    apply_press_move(mirror.world, m, dash, {0, 0, -1}, 20);
    ASSERT_EQ(mirror.list(m).size(), 1u);
    EXPECT_EQ(mirror.list(m)[0].id, 0u);
    EXPECT_EQ(mirror.list(m)[0].start, 21u);
    EXPECT_EQ(mirror.get<Pushes>(m), nullptr);  // only the server records pushes
    EXPECT_EQ(mirror.get<Mover>(m)->push_velocity, (Vec3{0, 0, -10}));
    EXPECT_FALSE(*add_move_effect(mirror.world, m, slow(0.5f), 20, {}));  // ids: server only
    apply_server_move(mirror.world, m, dash, {0, 0, -1});
    EXPECT_EQ(mirror.list(m).size(), 1u);

    apply_server_move(server.world, p, dash, {1, 0, 0});
    EXPECT_EQ(server.list(p).size(), 3u);
}

TEST(MoveEffects, EffectsOverTicksSlowThenEnd) {
    EffectWorld w;
    ScriptId p = w.join();
    w.ticks(p, forward(), 20);  // up to walking speed
    ASSERT_TRUE(w.call("apply", w.apply_args(p, 0.25f, std::nullopt, {}, {}, 0.5)));
    std::uint32_t end = w.list(p)[0].until;
    float before = w.get<PlayerBody>(p)->position.z;
    w.ticks(p, forward(), 10);
    float slowed = before - w.get<PlayerBody>(p)->position.z;
    while (w.world.tick < end) w.tick({{p, forward()}});
    EXPECT_EQ(w.get<MoveEffects>(p), nullptr);  // the move drops ended entries
    before = w.get<PlayerBody>(p)->position.z;
    w.ticks(p, forward(), 10);
    float free = before - w.get<PlayerBody>(p)->position.z;
    EXPECT_LT(slowed, free * 0.5f);
}

}  // namespace
}  // namespace morva::world

namespace morva::world {
namespace {

// An effect given as a record, as a block or a press builds one, is held to the ranges the
// kind's values are read into, and a push to what a script call may give: no value can make
// the player's move leave the finite numbers.
TEST(MoveEffects, RecordsAndPushesAreHeldToTheirRanges) {
    EffectWorld w;
    ScriptId p = w.join();
    MoveEffect wild;
    wild.speed = 1e30f;
    wild.jump = -3;
    wild.gravity = std::nanf("");
    wild.friction = INFINITY;
    wild.bounce = 7;
    wild.force = {1.97e38f, 0, 0};
    wild.flow = {0, 5, -1e20f};
    wild.to = Vec3{0, std::nanf(""), 0};
    wild.blink = Vec3{0, 0, 3e30f};
    ASSERT_TRUE(add_move_effect(w.world, p, wild, move_tick(w.world), EffectOptions{}));
    const MoveEffect& held = w.list(p).back();
    EXPECT_EQ(held.speed, 4.0f);
    EXPECT_EQ(held.jump, 0.0f);
    EXPECT_EQ(held.gravity, 1.0f);
    EXPECT_EQ(held.friction, 1.0f);
    EXPECT_EQ(held.bounce, 1.0f);
    EXPECT_EQ(held.force, (Vec3{100, 0, 0}));
    EXPECT_EQ(held.flow, (Vec3{0, 0, -30}));
    EXPECT_FALSE(held.to) << "a point that is no point is no teleport";
    ASSERT_TRUE(held.blink);
    EXPECT_EQ(*held.blink, (Vec3{0, 0, 50}));
    MoveEffect empty_blink;
    empty_blink.speed = 0.5f;
    empty_blink.blink = Vec3{std::nanf(""), 0, 0};
    ASSERT_TRUE(add_move_effect(w.world, p, empty_blink, move_tick(w.world), EffectOptions{}));
    EXPECT_FALSE(w.list(p).back().blink);

    push_player(w.world, p, {0, 0, 1e38f});
    EXPECT_EQ(w.get<Mover>(p)->push_velocity, (Vec3{0, 0, 100}));
    push_player(w.world, p, {std::nanf(""), 1, 0});
    push_player(w.world, p, {INFINITY, 0, 0});
    EXPECT_EQ(w.get<Mover>(p)->push_velocity, (Vec3{0, 0, 100}));
    EXPECT_EQ(w.get<Pushes>(p)->pushes.back().velocity, (Vec3{0, 0, 100}));

    // The move under all of it, under a teleport point out past any world (from values, which
    // keep any finite point) and under a blink whose length underflows to 0, stays finite.
    MoveEffect far;
    far.to = Vec3{0, 1, -1.16e38f};
    ASSERT_TRUE(add_move_effect(w.world, p, far, move_tick(w.world), EffectOptions{}));
    MoveEffect tiny;
    tiny.blink = Vec3{2.5e-29f, 0, 0};
    ASSERT_TRUE(add_move_effect(w.world, p, tiny, move_tick(w.world) + 1, EffectOptions{}));
    ASSERT_TRUE(w.list(p).back().blink);
    for (int i = 0; i < 8; ++i) {
        ControlInput in;
        in.stick = {3e29f, -0.5f};  // given unchecked: held to 1 long
        w.tick({{p, in}});
        const Transform* t = w.get<Transform>(p);
        const PlayerBody* body = w.get<PlayerBody>(p);
        ASSERT_TRUE(rotation::finite(t->position) && rotation::finite(body->position) &&
                    std::isfinite(body->vertical_speed))
            << "tick " << i;
        EXPECT_TRUE(placeable(t->position)) << "tick " << i;
    }
}

}  // namespace
}  // namespace morva::world
