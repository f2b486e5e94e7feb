// Frames of the battle screen: a scripted battle of messages and inputs at given times, the
// lines of beats, and popups.
#include <gtest/gtest.h>

#include "morva/morva-kit-rpg/screen/frame.h"

namespace morva::kit_rpg {
namespace {

using EK = BattleEvent::Kind;
using rpg::Side;

// These refs index the lists that `view` builds: `hero0` is Ann, `hero1` Bo, `hero2` Cy and
// `enemy0` Slime.
constexpr FighterRef hero0{Side::Hero, 0};
constexpr FighterRef hero1{Side::Hero, 1};
constexpr FighterRef hero2{Side::Hero, 2};
constexpr FighterRef enemy0{Side::Enemy, 0};

// Builds one event from the fields most cases need. `weak` and `resist` have no parameter, so a
// test that wants them sets them on the result.
BattleEvent ev(EK kind, FighterRef who = {}, std::string name = "", std::int64_t amount = 0,
               std::int64_t value = 0, bool flag = false) {
    BattleEvent e;
    e.kind = kind;
    e.who = who;
    e.name = std::move(name);
    e.amount = amount;
    e.value = value;
    e.flag = flag;
    return e;
}

// The id doubles as the shown name. MP is fixed at 4 of 10, and the "+6 MP" popup further down is
// worked out from that 4.
FighterView fighter(std::string name, std::int64_t hp, bool can_act) {
    FighterView f;
    f.id = name;
    f.name = name;
    f.hp = hp;
    f.max_hp = 30;
    f.mp = 4;
    f.max_mp = 10;
    f.can_act = can_act;
    return f;
}

// Three full-health heroes who can act against one Slime who cannot; only the round, the Slime's
// HP and `choosing` vary between cases.
View view(std::uint32_t round, std::int64_t slime_hp, bool choosing) {
    View v;
    v.round = round;
    v.heroes = {fighter("Ann", 30, true), fighter("Bo", 30, true), fighter("Cy", 30, true)};
    v.enemies = {fighter("Slime", slime_hp, false)};
    v.choosing = choosing;
    return v;
}

// Messages go through `encode_screen_message` before they are applied, so the battle also
// exercises the encoded form. The steps share one screen and build on each other: open, pick, play
// the round, show the results, confirm.
TEST(ScreenFrame, ScriptedBattleThroughMessagesAndInputs) {
    BattleScreen s = new_battle_screen();
    apply_screen_message(
        s, encode_screen_message({ScreenMessage::Kind::Open, view(1, 30, true), false, {}, {}}), 0);
    ScreenFrame f = screen_frame(s, 0);
    EXPECT_EQ(f.line, "What will Ann do?");
    ASSERT_TRUE(f.menu);
    EXPECT_EQ(f.menu->actor, 0u);

    // Three Defends: the answer for round 1.
    for (int i = 0; i < 2; ++i) picker_input(s, {PickerInput::Kind::Row, 3}, 1);
    // Row 3 is Defend here. Two of them settle Ann and Bo, which moves the question on to the
    // third hero.
    EXPECT_EQ(screen_frame(s, 1).line, "What will Cy do?");
    const PickerAnswer answer = picker_input(s, {PickerInput::Kind::Row, 3}, 1);
    const auto values = encode_screen_answer(*screen_answer_of(answer));
    const auto read = read_screen_answer(values);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->round, 1u);
    EXPECT_EQ(read->picks.size(), 3u);
    // The menu goes as soon as the third pick completes the answer, before any message comes back.
    EXPECT_FALSE(screen_frame(s, 1).menu);

    // The server plays the round at t = 2.
    const std::vector<BattleEvent> round{ev(EK::RoundStart, {}, "", 1),
                                         ev(EK::Defend, hero0),
                                         ev(EK::Defend, hero1),
                                         ev(EK::Defend, hero2),
                                         ev(EK::Act, enemy0, "Attack"),
                                         ev(EK::Damage, hero1, "", 14, 16),
                                         ev(EK::Status, hero1, "poison", 0, 0, true),
                                         ev(EK::Act, hero0, "Fire"),
                                         ev(EK::Damage, enemy0, "", 30, 0),
                                         ev(EK::Fell, enemy0),
                                         ev(EK::RoundEnd, {}, "", 1)};
    // The view sent along with the events is the state after them: Bo at 30 - 14 = 16 and
    // poisoned, the Slime at 0. With `choosing` false no menu opens again.
    View after = view(2, 0, false);
    after.heroes[1].hp = 16;
    after.heroes[1].statuses = {"poison"};
    apply_screen_message(
        s, encode_screen_message({ScreenMessage::Kind::Play, after, false, round, {}}), 2);
    // Beats: defends 2.0-2.3, act 2.3-2.55, results 2.55-2.85, act 2.85-3.1, results 3.1-3.4.
    struct Expect {
        double now;
        std::string line;
        std::optional<FighterRef> actor;
        std::vector<std::string> popups;
        // Bo's HP as the frame shows it. It stays 30 through the enemy's act beat and turns 16
        // only once the results beat at 2.55 is reached, although the final view has arrived at
        // 2.0.
        std::int64_t bo_hp;
    } frames[] = {
        {2.0, "Ann and Bo and Cy defend.", std::nullopt, {}, 30},
        {2.3, "Slime attacks!", enemy0, {}, 30},
        {2.6, "Slime attacks!", enemy0, {"14", "poison"}, 16},
        {2.9, "Ann uses Fire!", hero0, {}, 16},
        {3.2, "Ann uses Fire!", hero0, {"30"}, 16},
    };
    // The popups of a results beat last as long as that beat: "14" and "poison" show at 2.6 and
    // are gone at 2.9, when the next act has begun.
    for (const Expect& e : frames) {
        f = screen_frame(s, e.now);
        EXPECT_EQ(f.line, e.line) << e.now;
        EXPECT_EQ(f.actor, e.actor) << e.now;
        std::vector<std::string> texts;
        for (const Popup& p : f.popups) texts.push_back(p.text);
        EXPECT_EQ(texts, e.popups) << e.now;
        EXPECT_EQ(f.view.heroes[1].hp, e.bo_hp) << e.now;
        EXPECT_FALSE(f.menu) << e.now;
    }
    // The results beat runs from 2.55 to 2.85, so 2.7 is (2.7 - 2.55) / 0.3 = 0.5 through it. The
    // time is earlier than the 3.2 asked for above: a frame follows from the time passed in, not
    // from the latest one seen.
    EXPECT_NEAR(screen_frame(s, 2.7).progress, 0.5f, 1e-5);
    // At the chunk's end the round's own view shows.
    EXPECT_EQ(screen_frame(s, 3.4).view, after);

    // The results card shows from its time on; Confirm answers Done once.
    apply_screen_message(s,
                         encode_screen_message({ScreenMessage::Kind::End,
                                                {},
                                                false,
                                                {},
                                                BattleEnd{"won", 12, 5, {{"Potion", 1}}, {}, ""}}),
                         2.5);
    // The End message came at 2.5, in the middle of the played round, yet the card waits until the
    // last beat is over at 3.4.
    EXPECT_FALSE(screen_frame(s, 3.3).card);
    f = screen_frame(s, 3.4);
    ASSERT_TRUE(f.card);
    EXPECT_EQ(f.card->xp, 12);
    EXPECT_FALSE(f.menu);
    EXPECT_EQ(picker_input(s, {PickerInput::Kind::Confirm}, 3.5).kind, PickerAnswer::Kind::Done);
    // Done is encoded as the bare word, with no round and no picks.
    EXPECT_EQ(encode_screen_answer(*screen_answer_of({PickerAnswer::Kind::Done})),
              (schema::ValueList{schema::Value::string("Done")}));
}

// The line of a single beat for each wording. Defenders are joined in event order, a status word
// is capitalised inside the brackets, and a ref to an enemy that is not in the view gives an empty
// name, which leaves the leading space in " uses Bite!".
TEST(ScreenFrame, BeatLines) {
    struct Case {
        std::vector<BattleEvent> beat;
        std::string line;
    } cases[] = {
        {{ev(EK::Act, hero0, "attack")}, "Ann uses attack!"},
        {{ev(EK::Defend, hero0), ev(EK::Defend, hero2)}, "Ann and Cy defend."},
        {{ev(EK::Defend, hero1)}, "Bo defends."},
        {{ev(EK::Skip, enemy0, "sleep")}, "Slime can't move (Sleep)."},
        {{ev(EK::Flee, {}, "", 0, 0, true)}, "Got away safely!"},
        {{ev(EK::Flee)}, "Couldn't get away!"},
        {{ev(EK::Text, {}, "Hooray")}, "Hooray"},
        {{ev(EK::Act, {Side::Enemy, 9}, "Bite")}, " uses Bite!"},
    };
    // Each case gets its own screen, so no beat queued by an earlier case can show. Time 0.01
    // falls just inside the first beat.
    for (const Case& c : cases) {
        BattleScreen s = new_battle_screen();
        apply_message(s, {ScreenMessage::Kind::Open, view(1, 30, false), false, {}, {}}, 0);
        apply_message(s, {ScreenMessage::Kind::Play, view(1, 30, false), false, c.beat, {}}, 0);
        EXPECT_EQ(screen_frame(s, 0.01).line, c.line);
    }
}

TEST(Popups, TextsNotesAndKinds) {
    View v = view(1, 30, false);
    // Both `weak` and `flag` are set, and the one note expected is "Weak!": weakness takes the
    // place of whatever the flag alone would give.
    BattleEvent weak_crit = ev(EK::Damage, enemy0, "", 14);
    weak_crit.weak = true;
    weak_crit.flag = true;
    // A negative amount keeps its sign and stays a Damage popup; it is not turned into a heal.
    BattleEvent resist = ev(EK::Damage, enemy0, "", -3);
    resist.resist = true;
    // Heal shows `amount`, while Revived and Mp carry the new total in `value`. The first Mp event
    // therefore reads 10 - 4 = 6.
    const std::vector<BattleEvent> beat{weak_crit,
                                        resist,
                                        ev(EK::Damage, enemy0, "", 0),
                                        ev(EK::Heal, hero0, "", 30, 30),
                                        ev(EK::Revived, hero1, "", 0, 25),
                                        ev(EK::Mp, hero0, "", 0, 10),
                                        ev(EK::Mp, hero0, "", 0, 1),
                                        ev(EK::Mp, {Side::Hero, 7}, "", 0, 9),
                                        ev(EK::Miss, hero2),
                                        ev(EK::Status, hero2, "poison", 0, 0, true),
                                        ev(EK::Status, hero2, "poison"),
                                        ev(EK::Act, hero0, "Fire"),
                                        ev(EK::Fell, enemy0)};
    // Thirteen events give nine popups, in event order. The drop to 1 MP, the Mp event of a hero
    // not in the view, the Act and the Fell add none.
    EXPECT_EQ(beat_popups(beat, v),
              (std::vector<Popup>{{enemy0, "14", "Weak!", PopupKind::Damage},
                                  {enemy0, "-3", "Resist", PopupKind::Damage},
                                  {enemy0, "0", "", PopupKind::Damage},
                                  {hero0, "+30", "", PopupKind::Heal},
                                  {hero1, "+25", "Revived", PopupKind::Heal},
                                  {hero0, "+6 MP", "", PopupKind::Mp},
                                  {hero2, "Miss", "", PopupKind::Miss},
                                  {hero2, "poison", "", PopupKind::Status},
                                  {hero2, "poison ends", "", PopupKind::Status}}));
    std::vector<std::string> statuses{"haste", "poison"};
    // Setting a status that is already held moves it to the end and does not list it twice.
    set_view_status(statuses, "haste", true);
    EXPECT_EQ(statuses, (std::vector<std::string>{"poison", "haste"}));
    // Clearing a status that is not held changes nothing.
    set_view_status(statuses, "sleep", false);
    EXPECT_EQ(statuses.size(), 2u);
}

}  // namespace
}  // namespace morva::kit_rpg
