// The physics-play block's carries over ticks of the real world step: the hold pose and its
// step limit, a cast blocked by a wall, grab checks, drops and throws, routed presses with the
// grab interval, primary throws marking `Hands`, escapes of carried players, carries ended by
// a destroyed part, the calls' refusals and the client's throw label from a real carry; blasts
// with falloff behind walls, explosives going off 8 a tick, debris and its cap, knocks and
// ragdolls.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;
using world::ControlInput;

PhysicsPlaySettings former_physics_play_settings(std::span<const Value> s) {
    PhysicsPlaySettings out;
    out.grab = bool_of(item_at(s, 0), true);
    out.grab_range = static_cast<float>(float_of(item_at(s, 1), 4));
    out.carry_mass = static_cast<float>(float_of(item_at(s, 2), 50));
    out.throw_speed = static_cast<float>(float_of(item_at(s, 3), 14));
    out.grab_players = bool_of(item_at(s, 4), false);
    const auto ragdoll = enum_of(item_at(s, 5));
    out.ragdoll = !ragdoll        ? RagdollMode::on_death
                  : *ragdoll == 0 ? RagdollMode::off
                  : *ragdoll == 2 ? RagdollMode::on_knockdown
                                  : RagdollMode::on_death;
    const std::int64_t debris = int_of(item_at(s, 6), 200);
    out.max_debris = debris < 1 ? 0 : static_cast<std::uint32_t>(debris);
    out.debris_seconds = float_of(item_at(s, 7), 15);
    out.weapon_force = static_cast<float>(float_of(item_at(s, 8), 12));
    return out;
}

// The table holds every number to its declared range, where the former reader held only the
// debris count, and that only from below.
TEST(PhysicsPlaySettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(physics_play_settings_table(), former_physics_play_settings,
                                  {"grab_range", "carry_mass", "throw_speed", "max_debris",
                                   "debris_seconds", "weapon_force"});
}

const std::string k_play = "[blocks.physics_play]\nversion = \"1\"\n";

std::string error_of(const BlockCallResult& r) { return r ? "no error" : r.error(); }

// A player at the origin looking level along -z and a grabbable box lying ahead.
struct PlayScene {
    explicit PlayScene(const std::string& sections = k_play, float mass = 10,
                       Vec3 box_at = {0, 0.25f, -1.5f})
        : w(sections) {
        w.ground();
        player = w.join();
        box = w.part(box_at, {0.5f, 0.5f, 0.5f}, 2);
        w.put(box, "Grabbable", {Value::number(mass)});
        w.input(player, ControlInput{});
        w.step();
        w.events.clear();
    }
    // The events queued so far, handed over by a step.
    std::vector<std::string> events() {
        w.step();
        return w.take_events("physics_play");
    }
    Vec3 eye() const { return world::player_aim_ray(w.world, player)->origin; }
    BlockCallResult grab(ScriptId target) {
        return call(w.world, "physics_play", "grab",
                    {Value::entity(player), Value::entity(target)});
    }
    std::uint8_t body_kind(ScriptId id) const {
        return world::scene::part_body_handle(w.world, id)->second;
    }
    MechanismWorld w;
    ScriptId player = 0;
    ScriptId box = 0;
};

TEST(PhysicsPlay, AHeldBoxCatchesUpWithTheHoldPointLevelAndLookingDown) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(s.body_kind(s.box), 1);
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    EXPECT_EQ(carried_by(s.w.world, s.box), s.player);
    s.w.step(8);
    const Vec3 e = s.eye();
    EXPECT_LT(distance(s.w.position(s.box), {e.x, e.y, e.z - 1.5f}), 1e-3f);
    // 45 degrees down: the vertical offset of -1.5 is clamped to -1.
    s.w.aim(s.player, {e.x, e.y - 10, e.z - 10});
    s.w.step(8);
    const Vec3 down = s.eye();
    EXPECT_LT(distance(s.w.position(s.box), {down.x, down.y - 1, down.z - 1.5f}), 1e-3f);
}

TEST(PhysicsPlay, ACarriedBoxFollowsATurnByHalfAMetreAStepAtMost) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    s.w.step(8);
    ControlInput back;
    back.yaw = std::numbers::pi_v<float>;
    s.w.input(s.player, back);
    Vec3 before = s.w.position(s.box);
    float largest = 0;
    for (int i = 0; i < 8; ++i) {
        s.w.step();
        const Vec3 now = s.w.position(s.box);
        largest = std::max(largest, distance(before, now));
        before = now;
    }
    EXPECT_GT(largest, 0.49f);
    EXPECT_LT(largest, 0.5f + 1e-4f);
    const Vec3 e = s.eye();
    EXPECT_LT(distance(s.w.position(s.box), {e.x, e.y, e.z + 1.5f}), 1e-3f);
}

TEST(PhysicsPlay, AWallNearTheEyesStopsTheBoxAndAFartherOneHoldsItInFront) {
    for (const float wall_z : {-0.6f, -1.6f}) {
        PlayScene s(k_play, 10, {0, 0.25f, wall_z + 0.5f});
        s.w.part({0, 1.5f, wall_z}, {4, 3, 0.1f});
        const Vec3 start = s.w.position(s.box);
        ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
        s.w.step(6);
        const Vec3 at = s.w.position(s.box);
        if (wall_z > -0.9f) {
            EXPECT_LT(distance(at, start), 1e-4f) << "wall at " << wall_z;
        } else {
            // The cast sphere (radius 0.433 m) stops at the wall's near face.
            EXPECT_NEAR(at.z, wall_z + 0.05f + 0.433f, 0.01f) << "wall at " << wall_z;
        }
    }
}

TEST(PhysicsPlay, GrabChecksRefuseWhatCannotBeLifted) {
    struct Case {
        const char* what;
        float mass;
        bool grabbable;
        bool expected;
    };
    const Case cases[] = {
        {"as heavy as carry_mass", 50, true, true},
        {"heavier than carry_mass", 51, true, false},
        {"no Grabbable", 10, false, false},
    };
    for (const Case& c : cases) {
        PlayScene s(k_play, c.mass);
        if (!c.grabbable) s.w.put(s.box, "Grabbable", {});
        if (!c.grabbable) {
            const auto kind = world::component_by_name(s.w.world.registry, "Grabbable");
            (void)world::apply_world_op(s.w.world, world::op::RemoveComponent{s.box, *kind});
        }
        EXPECT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(c.expected))) << c.what;
        EXPECT_EQ(s.events(), c.expected ? std::vector<std::string>{"physics_play.Grabbed"}
                                         : std::vector<std::string>{})
            << c.what;
    }
    // Another player, with grab_players off and on.
    for (const bool players : {false, true}) {
        PlayScene s(k_play +
                    (players ? "[blocks.physics_play.settings]\ngrab_players = true\n" : ""));
        const ScriptId other = s.w.join(0, -1.5f);
        EXPECT_EQ(s.grab(other), BlockCallResult(Value::boolean(players)));
        // A carrier cannot be grabbed and a carried player carries nothing.
        EXPECT_EQ(
            call(s.w.world, "physics_play", "grab", {Value::entity(other), Value::entity(s.box)}),
            BlockCallResult(Value::boolean(!players)));
    }
}

TEST(PhysicsPlay, ThrowsFlyAtThrowSpeedSlowedByMassAndDropsFallStraight) {
    PlayScene s(k_play, 50);
    EXPECT_EQ(call(s.w.world, "physics_play", "throw", {Value::entity(s.player)}),
              BlockCallResult(std::nullopt));
    EXPECT_TRUE(s.events().empty());
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    s.events();
    EXPECT_EQ(call(s.w.world, "physics_play", "throw", {Value::entity(s.player)}),
              BlockCallResult(std::nullopt));
    s.w.step();
    const auto thrown = s.w.payloads("physics_play", "Thrown");
    ASSERT_EQ(thrown.size(), 1u);
    const Vec3 v = read_record<PlayThrow>(thrown[0]).velocity;
    EXPECT_NEAR(std::hypot(v.x, v.y, v.z), 0.4f * 14, 1e-4f);
    EXPECT_GT(v.y, 0);
    EXPECT_EQ(s.body_kind(s.box), 2);
    EXPECT_FALSE(carrying_of(s.w.world, s.player));

    PlayScene d;
    ASSERT_EQ(d.grab(d.box), BlockCallResult(Value::boolean(true)));
    d.w.step(4);
    d.w.events.clear();
    const Vec3 at = d.w.position(d.box);
    call(d.w.world, "physics_play", "drop", {Value::entity(d.player)});
    EXPECT_EQ(d.events(), std::vector<std::string>{"physics_play.Dropped"});
    d.w.step(2);
    const Vec3 later = d.w.position(d.box);
    EXPECT_LT(later.y, at.y);
    EXPECT_NEAR(later.x, at.x, 1e-3f);
    EXPECT_NEAR(later.z, at.z, 1e-3f);
}

TEST(PhysicsPlay, InteractPressesGrabDropAndWaitHalfASecondBeforeTheNextGrab) {
    PlayScene s;
    const Vec3 target{0, 0.25f, -1.5f};
    s.w.press(s.player, target);
    s.w.step();
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    EXPECT_EQ(grab_press_label(s.w.world, s.player), "Drop");
    s.w.aim(s.player, target);  // let go
    s.w.step(2);
    const Vec3 held = s.w.position(s.box);
    s.w.press(s.player, held);
    s.w.step();
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
    s.w.aim(s.player, held);
    s.w.step(2);
    // 0.2 s after the grab: no new grab.
    const Vec3 lying = s.w.position(s.box);
    s.w.press(s.player, lying);
    s.w.step();
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
    s.w.aim(s.player, lying);
    s.w.step(6);
    s.w.press(s.player, s.w.position(s.box));
    s.w.step();
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    EXPECT_EQ(s.w.take_events("physics_play"),
              (std::vector<std::string>{"physics_play.Grabbed", "physics_play.Dropped",
                                        "physics_play.Grabbed"}));
}

TEST(PhysicsPlay, APrimaryPressThrowsAndMarksTheHandsUntilReleased) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    s.w.step(2);
    ControlInput in;
    in.primary = 1;
    s.w.input(s.player, in);
    s.w.step();
    EXPECT_TRUE(hands_of(s.w.world, s.player).threw);
    EXPECT_EQ(s.w.payloads("physics_play", "Thrown").size(), 1u);
    in.primary = 0;
    s.w.input(s.player, in);
    s.w.step();
    EXPECT_FALSE(hands_of(s.w.world, s.player).threw);
    EXPECT_FALSE(hands_of(s.w.world, s.player).primary_was_down);
}

// An interact press that grabs, with primary pressed in the same tick: the grab alone happens,
// neither a shot of the held weapon nor a throw of what was just picked up, and the primary
// held on after it counts for nothing until it is released.
TEST(PhysicsPlay, AGrabWithPrimaryDownIsOneAction) {
    PlayScene s(k_play + "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n");
    ASSERT_TRUE(
        call(s.w.world, "weapons", "give", {Value::entity(s.player), Value::string("pistol")}));
    s.w.step();
    s.w.events.clear();
    ControlInput both = s.w.looking_at(s.player, {0, 0.25f, -1.5f});
    both.interact = 1;
    both.primary = 1;
    s.w.input(s.player, both);
    s.w.step();
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    EXPECT_TRUE(hands_of(s.w.world, s.player).threw);
    both.interact = 0;
    s.w.input(s.player, both);
    s.w.step(3);
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    EXPECT_TRUE(s.w.payloads("physics_play", "Thrown").empty());
    EXPECT_TRUE(s.w.payloads("weapons", "Fired").empty());
    // Released and pressed again: now it throws.
    both.primary = 0;
    s.w.input(s.player, both);
    s.w.step();
    both.primary = 1;
    s.w.input(s.player, both);
    s.w.step();
    EXPECT_EQ(s.w.payloads("physics_play", "Thrown").size(), 1u);
    EXPECT_TRUE(s.w.payloads("weapons", "Fired").empty());
}

TEST(PhysicsPlay, ACarriedPlayerBreaksFreeOnTheFifthFreshJump) {
    PlayScene s(k_play + "[blocks.physics_play.settings]\ngrab_players = true\n");
    const ScriptId other = s.w.join(0, -1.5f);
    ASSERT_EQ(s.grab(other), BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(escape_presses_left(s.w.world, other), 5u);
    ControlInput in;
    auto jump = [&](bool held) {
        in.jump_held = held;
        in.jump = held;
        s.w.input(other, in);
        s.w.step();
    };
    jump(true);
    jump(true);  // held down: counts once
    EXPECT_EQ(escape_presses_left(s.w.world, other), 4u);
    for (int i = 0; i < 3; ++i) {
        jump(false);
        jump(true);
    }
    EXPECT_EQ(escape_presses_left(s.w.world, other), 1u);
    s.w.events.clear();
    jump(false);
    jump(true);
    EXPECT_FALSE(carried_by(s.w.world, other));
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
    EXPECT_EQ(s.w.take_events("physics_play"),
              (std::vector<std::string>{"physics_play.Dropped", "physics_play.Escaped"}));
}

TEST(PhysicsPlay, DestroyingACarriedBoxDropsItForItsCarrier) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    s.w.events.clear();
    ASSERT_TRUE(world::apply_world_op(s.w.world, world::op::Destroy{s.box}));
    s.w.step();
    const auto dropped = s.w.payloads("physics_play", "Dropped");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(read_record<PlayHold>(dropped[0]).player, s.player);
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
}

TEST(PhysicsPlay, CallsRefuseBadArgumentsAndClientWorlds) {
    PlayScene s;
    struct Case {
        const char* call;
        ValueList args;
        std::string error;
    };
    const Case cases[] = {
        {"grab",
         {Value::entity(99999), Value::entity(s.box)},
         "argument 0: expected a player entity"},
        {"grab",
         {Value::entity(s.box), Value::entity(s.box)},
         "entity " + std::to_string(s.box) + " is not a player"},
        {"grab", {Value::entity(s.player), Value::entity(99999)}, "argument 2: expected an entity"},
        {"drop", {Value::entity(99999)}, "argument 0: expected a player entity"},
        {"throw", {Value::entity(std::nullopt)}, "argument 0: expected a player entity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(call(s.w.world, "physics_play", c.call, c.args)), c.error) << c.call;
    }
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
    MechanismWorld mirror(k_play, true);
    EXPECT_EQ(error_of(call(mirror.world, "physics_play", "grab",
                            {Value::entity(99999), Value::entity(99999)})),
              "physics_play.grab is server-only");
}

TEST(PhysicsPlay, TheThrowLabelFollowsARealCarry) {
    PlayScene s;
    EXPECT_EQ(throw_press_label(s.w.world, s.player), std::nullopt);
    EXPECT_EQ(grab_press_label(s.w.world, s.player), std::nullopt);
    s.w.aim(s.player, {0, 0.25f, -1.5f});
    s.w.step();
    EXPECT_EQ(grab_press_label(s.w.world, s.player), "Pick up");
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(throw_press_label(s.w.world, s.player), "Throw");
    MechanismWorld off(k_play + "[blocks.physics_play.settings]\ngrab = false\n");
    EXPECT_EQ(grab_press_label(off.world, s.player), std::nullopt);
}

ValueList breakable(double health, std::int64_t debris = 6) {
    return {Value::number(health), Value::integer(debris), Value::string(""), Value::number(0)};
}

double health_of(MechanismWorld& w, ScriptId part) {
    return read_record<BreakableRecord>(w.get(part, "Breakable")).health;
}

BlockCallResult explode(MechanismWorld& w, Vec3 at, double radius, double damage, double force) {
    return call(w.world, "physics_play", "explode",
                {Value::vec3(at), Value::list({Value::number(radius)}),
                 Value::list({Value::number(damage)}), Value::list({Value::number(force)}),
                 Value::list({}), Value::list({})});
}

TEST(PhysicsPlay, ABlastBehindAWallDoesHalfTheDamage) {
    MechanismWorld w(k_play);
    w.ground();
    const ScriptId open = w.part({2.5f, 1, 0}, {0.4f, 0.4f, 0.4f});
    const ScriptId hidden = w.part({-2.5f, 1, 0}, {0.4f, 0.4f, 0.4f});
    w.part({-1.2f, 1, 0}, {0.1f, 3, 3});
    w.put(open, "Breakable", breakable(100));
    w.put(hidden, "Breakable", breakable(100));
    ASSERT_EQ(explode(w, {0, 1, 0}, 5, 50, 0), BlockCallResult(std::nullopt));
    EXPECT_NEAR(health_of(w, open), 75, 1e-3);
    EXPECT_NEAR(health_of(w, hidden), 87.5, 1e-3);
    w.step();
    EXPECT_EQ(w.take_events("physics_play"), std::vector<std::string>{"physics_play.Exploded"});
}

// With more debris about than a query's exclude list consults, the target itself still
// never shelters itself: an open target takes the full blast.
TEST(PhysicsPlay, ABlastAmongMuchDebrisStillSeesAnOpenTarget) {
    MechanismWorld w(k_play);
    w.ground();
    // Seven pots of 12 pieces each, far from the blast.
    for (int i = 0; i < 7; ++i) {
        const ScriptId pot = w.part({40 + 4.0f * static_cast<float>(i), 1, 0}, {2, 2, 2});
        w.put(pot, "Breakable", breakable(10, 12));
        ASSERT_EQ(call(w.world, "physics_play", "damagePart",
                       {Value::entity(pot), Value::number(25), Value::list({})}),
                  BlockCallResult(Value::number(0)));
    }
    ASSERT_EQ(named_component_holders(w.world, "Debris").size(), 84u);
    const ScriptId open = w.part({2.5f, 1, 0}, {0.4f, 0.4f, 0.4f});
    w.put(open, "Breakable", breakable(100));
    ASSERT_EQ(explode(w, {0, 1, 0}, 5, 50, 0), BlockCallResult(std::nullopt));
    EXPECT_NEAR(health_of(w, open), 75, 1e-3);
}

TEST(PhysicsPlay, ChainedExplosivesGoOffEightATickSmallestIdsFirst) {
    MechanismWorld w(k_play);
    w.ground();
    w.step();
    std::vector<ScriptId> bombs;
    for (int i = 0; i < 20; ++i) {
        bombs.push_back(w.part({static_cast<float>(i) * 40, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
        w.put(bombs.back(), "Explosive",
              {Value::number(1), Value::number(0), Value::number(0), Value::number(0),
               Value::number(0), Value::entity(std::nullopt)});
        call(w.world, "physics_play", "damagePart",
             {Value::entity(bombs.back()), Value::number(1), Value::list({})});
    }
    std::vector<std::size_t> per_tick;
    for (int t = 0; t < 3; ++t) {
        w.step();
        per_tick.push_back(w.payloads("physics_play", "Exploded").size());
        w.events.clear();
    }
    EXPECT_EQ(per_tick, (std::vector<std::size_t>{8, 8, 4}));
    EXPECT_FALSE(world::entity_by_id(w.world, bombs[7]));
    w.step();
    EXPECT_FALSE(world::entity_by_id(w.world, bombs[19]));
}

TEST(PhysicsPlay, APartBreaksIntoCappedDebrisAndIsThenNoPart) {
    MechanismWorld w(k_play + "[blocks.physics_play.settings]\nmax_debris = 5\n");
    w.ground();
    const ScriptId pot = w.part({0, 0.5f, 0}, {1, 1, 1}, 2);
    w.put(pot, "Breakable", breakable(10, 8));
    const ScriptId player = w.join(3, 0);
    EXPECT_EQ(call(w.world, "physics_play", "damagePart",
                   {Value::entity(pot), Value::number(25), Value::list({Value::entity(player)})}),
              BlockCallResult(Value::number(0)));
    EXPECT_EQ(named_component_holders(w.world, "Debris").size(), 5u);
    EXPECT_EQ(error_of(call(w.world, "physics_play", "damagePart",
                            {Value::entity(pot), Value::number(1), Value::list({})})),
              "argument 1: expected a part");
    w.step();
    const auto broken = w.payloads("physics_play", "Broken");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(read_record<PlayBroken>(broken[0]).by, player);
    // Amount 0 reads the health and changes nothing; a plain part gives no health.
    const ScriptId jar = w.part({5, 0.5f, 0}, {1, 1, 1});
    w.put(jar, "Breakable", breakable(10));
    EXPECT_EQ(call(w.world, "physics_play", "damagePart",
                   {Value::entity(jar), Value::number(0), Value::list({})}),
              BlockCallResult(Value::number(10)));
    const ScriptId rock = w.part({8, 0.5f, 0}, {1, 1, 1});
    EXPECT_EQ(call(w.world, "physics_play", "damagePart",
                   {Value::entity(rock), Value::number(5), Value::list({})}),
              BlockCallResult(std::nullopt));
}

TEST(PhysicsPlay, KnocksPushPlayersUpAndHardOnesDropWhatTheyCarry) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    s.events();
    const Vec3 feet = s.w.position(s.player);
    // A weak blast: knocked, still carrying.
    ASSERT_EQ(explode(s.w, {feet.x, feet.y, feet.z + 2.5f}, 5, 0, 10),
              BlockCallResult(std::nullopt));
    s.w.step();
    auto knocked = s.w.payloads("physics_play", "Knocked");
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_NEAR(read_record<PlayKnocked>(knocked[0]).speed, 5, 0.05);
    EXPECT_EQ(carrying_of(s.w.world, s.player), s.box);
    s.w.events.clear();
    const Vec3 at = s.w.position(s.player);
    ASSERT_EQ(explode(s.w, at, 5, 0, 20), BlockCallResult(std::nullopt));
    s.w.step();
    knocked = s.w.payloads("physics_play", "Knocked");
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_NEAR(read_record<PlayKnocked>(knocked[0]).speed, 20, 0.01);
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
}

TEST(PhysicsPlay, TheRagdollCallLaysPlayersDownAndStandsThemUp) {
    PlayScene s;
    ASSERT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(true)));
    call(s.w.world, "physics_play", "ragdoll", {Value::entity(s.player), Value::number(1)});
    EXPECT_FALSE(carrying_of(s.w.world, s.player));
    EXPECT_FALSE(s.w.get(s.player, "Ragdoll").empty());
    EXPECT_EQ(s.grab(s.box), BlockCallResult(Value::boolean(false)));
    s.w.step(25);  // 1.25 s: it has expired
    EXPECT_TRUE(s.w.get(s.player, "Ragdoll").empty());
    call(s.w.world, "physics_play", "ragdoll", {Value::entity(s.player), Value::number(30)});
    call(s.w.world, "physics_play", "ragdoll", {Value::entity(s.player), Value::number(0)});
    EXPECT_TRUE(s.w.get(s.player, "Ragdoll").empty());
}

}  // namespace
}  // namespace morva::blocks
