// The effects block's stock cues on a tick's queued events: the table rows, grouping of hits
// with headshots, coins only for gains, level-ups and knocks with sounds off, the hurt stamp,
// and nothing at all with `auto` off.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/effects/live/auto_cues.h"
#include "morva/morva-blocks/blocks/effects/live/gesture.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;
namespace fx = dravo::net::effect;

// The text in `s` lands inside the settings table, so it must be whole TOML lines such as "auto =
// false\n".
std::string effects_settings(const std::string& s) {
    return "[blocks.effects]\nversion = \"1\"\n[blocks.effects.settings]\n" + s;
}

// The logged effects as short texts: "burst 11 to all", "sound stock 1 to 7".
std::vector<std::string> texts(world::World& world) {
    // The exchange empties the log, so each call tells only the effects logged since the last one.
    // An effect of any other kind adds no text, and a test comparing these lists would not notice
    // it.
    std::vector<std::string> out;
    for (const world::EffectEvent& e : std::exchange(world.effect_log, {})) {
        // Only the first recipient is named; an effect meant for several players reads as if it
        // went to one.
        std::string to = e.recipients.empty() ? "all" : std::to_string(e.recipients.front());
        if (const auto* b = std::get_if<fx::Particles>(&e.effect)) {
            out.push_back("burst " + std::to_string(b->preset) + " to " + to);
        } else if (const auto* s = std::get_if<fx::Sound>(&e.effect)) {
            // A sound that holds no stock cue shows as 255.
            const auto* stock = std::get_if<fx::Stock>(&s->sound);
            out.push_back("sound " + std::to_string(stock ? stock->cue : 255) + " to " + to);
        } else if (std::get_if<fx::Shake>(&e.effect)) {
            out.push_back("shake to " + to);
        }
    }
    return out;
}

using Texts = std::vector<std::string>;
Value E(ScriptId id) { return Value::entity(id); }

TEST(AutoCues, TableRowsGroupingAndCoins) {
    MechanismWorld w("");
    const ScriptId p = w.join();
    const ScriptId door = w.part({3, 1, 0}, {1, 2, 0.2f});
    const std::string p_s = std::to_string(p);
    // One tick's events and the texts they must log, in that order. In the currency row only the
    // event going from 10 to 12 earns a sound; 10 to 10 and 10 to 5 add none. The two `HitPart`
    // events differ in target and point, yet share a single burst.
    struct Case {
        std::vector<BlockEvent> events;
        Texts logged;
    } cases[] = {
        {{{"pickups", "PickedUp", {E(p), Value::string("coin")}}},
         {"sound 2 to " + p_s, "burst 1 to all"}},
        {{{"doors", "Opened", {E(p), E(door)}}}, {"sound 14 to all"}},
        {{{"doors", "Opened", {E(p), Value::entity(std::nullopt)}}}, {}},
        {{{"currency", "Changed", {E(p), Value::integer(10), Value::integer(12)}},
          {"currency", "Changed", {E(p), Value::integer(10), Value::integer(10)}},
          {"currency", "Changed", {E(p), Value::integer(10), Value::integer(5)}}},
         {"sound 1 to " + p_s}},
        // Eight pellets on one target: one sound (a headshot among them), one hit and sparks.
        {[&] {
             // Only the sixth pellet is a headshot, so the cue has to look through the whole group
             // and not just at its first hit. The eight events share shooter, target and point,
             // and must come out as three effects, not twenty-four.
             std::vector<BlockEvent> pellets;
             for (int i = 0; i < 8; ++i)
                 pellets.push_back({"weapons",
                                    "Hit",
                                    {E(p), E(door), Value::string("gun"), Value::number(5),
                                     Value::boolean(i == 5), Value::vec3(1, 1, 1)}});
             return pellets;
         }(),
         {"sound 4 to " + p_s, "burst 0 to all", "burst 13 to all"}},
        {{{"weapons", "HitPart", {E(p), E(door), Value::string("gun"), Value::vec3(1, 1, 1)}},
          {"weapons", "HitPart", {E(p), E(p), Value::string("gun"), Value::vec3(2, 1, 1)}}},
         {"burst 0 to all"}},
        {{{"weapons", "Exploded", {E(p), Value::string("none"), Value::vec3(0, 1, 0)}}},
         {"sound 9 to all", "burst 2 to all", "burst 11 to all", "burst 10 to all"}},
        {{{"chat", "Message", {E(p), Value::string("hi")}}}, {}},
    };
    // The cases share one world and its player. That works because `texts` drains the log after
    // each case, so no effect carries over into the next comparison.
    for (const Case& c : cases) {
        play_auto_cues(w.world, c.events);
        EXPECT_EQ(texts(w.world), c.logged)
            << c.events.front().block << "." << c.events.front().event;
    }
}

TEST(AutoCues, SoundsOffKeepsBurstsShakesAndGestures) {
    MechanismWorld w(effects_settings("sounds = false\n"));
    const ScriptId p = w.join();
    // Both events go in as one tick, so the expected list also fixes their order: the bursts of
    // the level-up and the knock come before the shake.
    const BlockEvent events[] = {
        {"progression", "LeveledUp", {E(p), Value::integer(2)}},
        {"physics_play", "Knocked", {E(p), E(p), Value::number(48)}},
    };
    play_auto_cues(w.world, events);
    // The whole list is compared, so a single sound slipping through would fail it. The bursts go
    // to everyone, while the shake is sent to the one player.
    EXPECT_EQ(texts(w.world), (Texts{"burst 12 to all", "burst 11 to all", "burst 10 to all",
                                     "burst 3 to all", "shake to " + std::to_string(p)}));
    // The gesture does not depend on `sounds` and is still "raise" after the knock that followed
    // the level-up.
    EXPECT_EQ(gesture_of(w.world, p)->id, "raise");
}

TEST(AutoCues, HurtStampAndAutoOff) {
    MechanismWorld w("");
    const ScriptId p = w.join();
    // Moves the clock away from zero first, so that a stamp can be told from a value that was
    // never set.
    w.step(20);
    const BlockEvent damaged[] = {{"health", "Damaged", {E(p), Value::number(5)}}};
    play_auto_cues(w.world, damaged);
    const auto g = gesture_of(w.world, p);
    // Stops the test here when there is no gesture record, since the next lines read through it.
    ASSERT_TRUE(g);
    EXPECT_EQ(g->id, "");
    // The stamp is a time and not an amount: twenty steps make one second, while the damage dealt
    // was 5.
    EXPECT_DOUBLE_EQ(g->hurt, 1.0);

    // The same damage that left a record in the first world, plus a level-up, must leave neither
    // an effect nor a gesture record here.
    MechanismWorld off(effects_settings("auto = false\n"));
    const ScriptId q = off.join();
    const BlockEvent events[] = {{"health", "Damaged", {E(q), Value::number(5)}},
                                 {"progression", "LeveledUp", {E(q), Value::integer(2)}}};
    play_auto_cues(off.world, events);
    EXPECT_TRUE(off.world.effect_log.empty());
    EXPECT_FALSE(gesture_of(off.world, q));
}

}  // namespace
}  // namespace morva::blocks
