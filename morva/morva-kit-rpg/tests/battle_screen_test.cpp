// The battle screen driven by messages and inputs at given times.
#include "morva/morva-kit-rpg/screen/battle_screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::kit_rpg {
namespace {

using EK = BattleEvent::Kind;
using IK = PickerInput::Kind;
using rpg::Side;

// With the default 4 MP a hero can pay for heal (2), focus (0) and bolt (1) but not nova (5). The
// four skills have four different target kinds, so a test chooses its path by the row number. A
// hero made with 0 HP cannot act.
FighterView hero(std::string id, std::int64_t hp = 10, std::int64_t mp = 4) {
    FighterView f;
    f.id = id;
    f.name = id;
    f.hp = hp;
    f.max_hp = 10;
    f.mp = mp;
    f.max_mp = 9;
    f.can_act = hp > 0;
    f.skills = {{"heal", "Heal", "Mends one", 2, TargetKind::Ally},
                {"nova", "Nova", "Hits all", 5, TargetKind::Enemies},
                {"focus", "Focus", "", 0, TargetKind::Me},
                {"bolt", "Bolt", "Zaps one", 1, TargetKind::Enemy}};
    return f;
}

FighterView enemy(std::string id, float x, std::int64_t hp = 8) {
    FighterView f;
    f.id = id;
    f.name = id;
    f.hp = hp;
    f.max_hp = 8;
    f.x = x;
    return f;
}

// The enemies' list order differs from their order by x: index 1 stands left of index 0, and index
// 2 is leftmost but fallen. A test can so tell an enemy's index from its place in the target menu.
View three_heroes(std::uint32_t round = 1) {
    View v;
    v.round = round;
    v.heroes = {hero("a"), hero("b"), hero("c")};
    v.enemies = {enemy("x", 0.4f), enemy("y", -0.6f), enemy("z", -1.0f, 0)};
    v.items = {{"potion", "Potion", 1, TargetKind::Ally}};
    v.can_flee = true;
    v.choosing = true;
    return v;
}

ScreenMessage open(View v, bool fast) {
    return {ScreenMessage::Kind::Open, std::move(v), fast, {}, {}};
}

ScreenMessage play(std::vector<BattleEvent> events, View v) {
    return {ScreenMessage::Kind::Play, std::move(v), false, std::move(events), {}};
}

BattleEvent ev(EK kind) {
    BattleEvent e;
    e.kind = kind;
    return e;
}

// Ten events that make eight beats, one for each Act and each Damage; the round marks take no
// playback time.
std::vector<BattleEvent> four_actions() {
    std::vector<BattleEvent> out{ev(EK::RoundStart)};
    for (int i = 0; i < 4; ++i) {
        out.push_back(ev(EK::Act));
        out.push_back(ev(EK::Damage));
    }
    out.push_back(ev(EK::RoundEnd));
    return out;
}

// Goes through the encoded form of the message, so the tests that start here also depend on
// encoding and reading back. The other messages mostly go straight to apply_message.
BattleScreen opened(View v = three_heroes()) {
    BattleScreen s = new_battle_screen();
    apply_screen_message(s, encode_screen_message(open(std::move(v), false)), 0);
    return s;
}

// The default time lies after any playback in the tests that rely on it, so the input counts;
// tests about waiting pass their own time.
PickerAnswer press(BattleScreen& s, IK kind, std::size_t index = 0, double now = 100) {
    return picker_input(s, PickerInput{kind, index}, now);
}

// At normal speed an Act lasts 0.25 and a Damage 0.3, so four pairs take 2.2 and playback that
// starts at 10 is idle at 12.2. Fast mode halves both, which gives 11.1.
TEST(BattleScreen, PlaybackSchedulesBeats) {
    struct Case {
        bool fast;
        std::vector<double> starts;
        double idle;
    } cases[] = {
        {true, {10, 10.125, 10.275, 10.4, 10.55, 10.675, 10.825, 10.95}, 11.1},
        {false, {10, 10.25, 10.55, 10.8, 11.1, 11.35, 11.65, 11.9}, 12.2},
    };
    for (const Case& c : cases) {
        BattleScreen s = new_battle_screen();
        apply_message(s, open(three_heroes(), c.fast), 0);
        apply_message(s, play(four_actions(), three_heroes(2)), 10);
        ASSERT_EQ(s.play.chunks.size(), 1u);
        const Chunk& chunk = s.play.chunks.front();
        ASSERT_EQ(chunk.beats.size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_NEAR(chunk.beats[i].start, c.starts[i], 1e-9) << c.fast << " " << i;
        }
        EXPECT_NEAR(s.play.idle, c.idle, 1e-9);
        // The picker moves to the new round as soon as the message is applied, although its beats
        // are still to be shown.
        EXPECT_EQ(s.picker.round, 2u);
    }
}

TEST(BattleScreen, ChunksQueueRetireAndGroup) {
    BattleScreen s = opened();
    apply_message(s, play(four_actions(), three_heroes(1)), 10);
    const double first_end = s.play.idle;
    // Before the first chunk's end: the next starts where the first ends.
    apply_message(s, play({ev(EK::Defend), ev(EK::Defend), ev(EK::Text)}, three_heroes(1)), 10.5);
    ASSERT_EQ(s.play.chunks.size(), 2u);
    // Two Defends in a row share one beat and the Text gets its own, so three events make two
    // beats.
    EXPECT_EQ(s.play.chunks[1].beats.size(), 2u);
    EXPECT_EQ(s.play.chunks[1].beats[0].beat.size(), 2u);
    EXPECT_DOUBLE_EQ(s.play.chunks[1].beats[0].start, first_end);
    // After both: they retire, the base becomes the newest view.
    View later = three_heroes(2);
    later.background = "later";
    apply_message(s, play({ev(EK::RoundStart), ev(EK::RoundEnd)}, later), 50);
    // Both older chunks have ended before 50. The new one holds only round marks, so it has no
    // beats and ends at the moment it starts.
    EXPECT_EQ(s.play.chunks.size(), 1u);
    EXPECT_TRUE(s.play.chunks[0].beats.empty());
    EXPECT_EQ(s.play.chunks[0].end, 50);
    EXPECT_EQ(latest_view(s).background, "later");
    // A NaN time schedules at idle and retires nothing.
    apply_message(s, play({ev(EK::Flee)}, later), std::nan(""));
    // The empty chunk that ended at 50 is still held, which makes two, and the new beat starts at
    // that end.
    EXPECT_EQ(s.play.chunks.size(), 2u);
    EXPECT_DOUBLE_EQ(s.play.chunks[1].beats[0].start, 50);
}

TEST(BattleScreen, InputWaitsForPlaybackAndTheCardAnswersDoneOnce) {
    BattleScreen s = opened();
    apply_message(s, play(four_actions(), three_heroes(1)), 10);
    // Playback runs from 10 to 12.2, so a press at 11 is dropped, not kept for later.
    EXPECT_EQ(press(s, IK::Row, 3, 11).kind, PickerAnswer::Kind::Nothing);
    EXPECT_TRUE(s.picker.picks.empty());
    ScreenMessage end{ScreenMessage::Kind::End, {}, false, {}, BattleEnd{"won", 5, 1, {}, {}, ""}};
    apply_message(s, end, 11);
    // The card is due when playback ends, not when the End message arrives at 11; a Confirm at
    // 12.1 is therefore still too early.
    EXPECT_NEAR(s.end->first, 12.2, 1e-9);
    EXPECT_EQ(press(s, IK::Confirm, 0, 12.1).kind, PickerAnswer::Kind::Nothing);
    EXPECT_EQ(press(s, IK::Row, 3, 13).kind, PickerAnswer::Kind::Nothing);
    EXPECT_EQ(press(s, IK::Confirm, 0, 13).kind, PickerAnswer::Kind::Done);
    // Done is answered once. A second closing input gives nothing, so the answer is not sent
    // twice.
    EXPECT_EQ(press(s, IK::Continue, 0, 14).kind, PickerAnswer::Kind::Nothing);
    EXPECT_EQ(screen_answer_of(PickerAnswer{PickerAnswer::Kind::Done}),
              (ScreenAnswer{ScreenAnswer::Kind::Done, 0, {}}));

    BattleScreen closed = new_battle_screen();
    // An End opens a screen that never got an Open, so the results can still be shown. Close then
    // leaves it equal to a new screen, with nothing carried into the next battle.
    apply_message(closed, end, 0);
    EXPECT_TRUE(screen_is_open(closed));
    apply_screen_message(closed, encode_screen_message({ScreenMessage::Kind::Close}), 1);
    EXPECT_EQ(closed, new_battle_screen());
    // A message that does not read changes nothing.
    BattleScreen same = s;
    apply_screen_message(same, {schema::Value::string("Close"), schema::Value::integer(1)}, 1);
    EXPECT_EQ(same, s);
}

TEST(Picker, CommandMenuRowsAndCursor) {
    View v = three_heroes();
    // Each change turns off one row: no skills row 1, no items left row 2, no fleeing row 4. Rows
    // 0 and 3 stay enabled.
    v.heroes[0].skills.clear();
    v.items[0].count = 0;
    v.can_flee = false;
    BattleScreen s = opened(v);
    auto menu = picker_menu(s, v);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->prompt, "What will a do?");
    std::vector<bool> enabled;
    for (const MenuRow& r : menu->rows) enabled.push_back(r.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, false}));
    // The first hero's command menu has no earlier pick to return to, so it offers no Back.
    EXPECT_FALSE(menu->back);
    // The rows form two columns, 0 to 2 and 3 to 4, without wrapping. Right from 0 gives 3, but
    // right from 2 would need a row 5 and stays. The cursor may rest on disabled rows.
    struct Move {
        std::size_t from;
        IK key;
        std::size_t to;
    } moves[] = {{2, IK::Down, 2}, {3, IK::Right, 3}, {4, IK::Left, 1}, {0, IK::Up, 0},
                 {1, IK::Down, 2}, {0, IK::Right, 3}, {3, IK::Down, 4}, {2, IK::Right, 2}};
    for (const Move& m : moves) {
        s.picker.stage.cursor = m.from;
        press(s, m.key);
        EXPECT_EQ(s.picker.stage.cursor, m.to) << m.from;
    }
    // A disabled row keeps the cursor there and stores nothing.
    press(s, IK::Row, 1);
    EXPECT_EQ(s.picker.stage.cursor, 1u);
    EXPECT_TRUE(s.picker.picks.empty());
}

TEST(Picker, SkillAndItemListsWithRemainingCounts) {
    BattleScreen s = opened();
    const View v = three_heroes();
    press(s, IK::Row, 1);
    auto menu = picker_menu(s, v);
    ASSERT_EQ(menu->kind, MenuKind::Skills);
    // The note shows the cost and is empty for a free skill. Nova is listed but disabled, as 5 MP
    // is more than the hero's 4.
    EXPECT_EQ(menu->rows[0], (MenuRow{"Heal", "2 MP", true}));
    EXPECT_EQ(menu->rows[1], (MenuRow{"Nova", "5 MP", false}));
    EXPECT_EQ(menu->rows[2], (MenuRow{"Focus", "", true}));
    EXPECT_EQ(menu->prompt, "Mends one");
    press(s, IK::Back);
    // Back returns the cursor to the row that opened the list, here row 1.
    EXPECT_EQ(s.picker.stage, (PickStage{PickStage::Kind::Commands, 1}));

    // Hero a uses the one potion on hero c; for hero b the potion is gone.
    press(s, IK::Row, 2);
    EXPECT_EQ(picker_menu(s, v)->prompt, "Use Potion.");
    press(s, IK::Confirm);
    ASSERT_EQ(s.picker.stage.kind, PickStage::Kind::Target);
    EXPECT_EQ(s.picker.stage.cursor, 0u);  // the acting hero's own entry
    press(s, IK::Hero, 2);
    ASSERT_EQ(s.picker.picks.size(), 1u);
    EXPECT_EQ(s.picker.picks[0].pick,
              (Pick{Pick::Kind::Item, 0, "potion", {PickTarget::Kind::Hero, 2}}));
    EXPECT_FALSE(picker_menu(s, v)->rows[2].enabled);
    press(s, IK::Row, 2);
    EXPECT_EQ(s.picker.stage.kind, PickStage::Kind::Commands);
    // The stage is set by hand because the disabled row cannot open the list. The note is the
    // view's count less the potions already picked: 1 - 1 gives x0.
    s.picker.stage = PickStage{PickStage::Kind::List, 0, MenuKind::Items};
    EXPECT_EQ(picker_menu(s, v)->rows[0].note, "x0");
    press(s, IK::Back);
    press(s, IK::Back);  // hero b's Back undoes hero a's pick
    EXPECT_EQ(s.picker.at, 0u);
    EXPECT_TRUE(s.picker.picks.empty());
    s.picker.stage = PickStage{PickStage::Kind::List, 0, MenuKind::Items};
    // The view never changed; undoing the pick alone makes the potion available again.
    EXPECT_EQ(picker_menu(s, v)->rows[0].note, "x1");
}

TEST(Picker, TargetsFleeAndTheRoundAnswer) {
    BattleScreen s = opened();
    const View v = three_heroes();
    // Attack: living enemies by place, leftmost first; the fallen one is not offered.
    press(s, IK::Row, 0);
    auto menu = picker_menu(s, v);
    ASSERT_EQ(menu->kind, MenuKind::Target);
    EXPECT_EQ(menu->targets, (std::vector<FighterRef>{{Side::Enemy, 1}, {Side::Enemy, 0}}));
    EXPECT_EQ(menu->prompt, "Choose a target.");
    press(s, IK::Enemy, 2);  // fallen: ignored
    EXPECT_TRUE(s.picker.picks.empty());
    // The target cursor wraps, unlike the command menu's: left from entry 0 of two lands on entry
    // 1.
    press(s, IK::Left);
    EXPECT_EQ(s.picker.stage.cursor, 1u);
    press(s, IK::Back);
    EXPECT_EQ(s.picker.stage, (PickStage{PickStage::Kind::Commands, 0}));
    // A tap on a living enemy in the command menu attacks it at once.
    press(s, IK::Enemy, 0);
    // The pick stores the enemy's index in the view, not its entry in the target menu, where this
    // enemy comes second.
    EXPECT_EQ(s.picker.picks.back().pick, (Pick{Pick::Kind::Attack, 0}));
    // Skills of kind Me and Enemies never open the target stage.
    press(s, IK::Row, 1);
    press(s, IK::Row, 2);
    EXPECT_EQ(s.picker.picks.back().pick,
              (Pick{Pick::Kind::Skill, 0, "focus", {PickTarget::Kind::Me}}));
    press(s, IK::Row, 1);
    press(s, IK::Row, 3);  // bolt: two living enemies, so a target stage from the list
    ASSERT_EQ(s.picker.stage.kind, PickStage::Kind::Target);
    press(s, IK::Back);
    EXPECT_EQ(s.picker.stage, (PickStage{PickStage::Kind::List, 3, MenuKind::Skills}));
    press(s, IK::Row, 3);
    // Confirm takes entry 0, which is enemy 1. Hero c is the last to choose, so the same press
    // returns the whole round; after that the picker is marked sent and shows no menu.
    const PickerAnswer answer = press(s, IK::Confirm);
    ASSERT_EQ(answer.kind, PickerAnswer::Kind::Round);
    EXPECT_EQ(answer.round, 1u);
    ASSERT_EQ(answer.picks.size(), 3u);
    EXPECT_EQ(answer.picks[2],
              (PickEntry{2, Pick{Pick::Kind::Skill, 0, "bolt", {PickTarget::Kind::Enemy, 1}}}));
    EXPECT_TRUE(s.picker.sent);
    EXPECT_FALSE(picker_menu(s, v));
    EXPECT_EQ(screen_answer_of(answer)->picks, answer.picks);

    // Flee for the second hero sends that hero's Flee alone.
    BattleScreen f = opened();
    press(f, IK::Row, 3);
    const PickerAnswer fled = press(f, IK::Row, 4);
    // The first hero's stored pick is left out of the answer, since fleeing replaces the round's
    // commands.
    EXPECT_EQ(fled, (PickerAnswer{PickerAnswer::Kind::Round, 1, {{1, Pick{Pick::Kind::Flee}}}}));
}

TEST(Picker, OneCandidateAndNewRounds) {
    View v = three_heroes();
    // Only the enemy at index 1 is left alive, so Attack skips the target stage and picks it at
    // once.
    v.enemies[0].hp = 0;
    BattleScreen s = opened(v);
    press(s, IK::Row, 0);
    EXPECT_EQ(s.picker.picks.back().pick, (Pick{Pick::Kind::Attack, 1}));
    // The same round keeps picks; a new round starts over.
    apply_message(s, play({}, v), 1);
    EXPECT_EQ(s.picker.picks.size(), 1u);
    View next = v;
    next.round = 2;
    next.heroes[0].can_act = false;
    apply_message(s, play({}, next), 2);
    EXPECT_TRUE(s.picker.picks.empty());
    // The order holds the indices of heroes that can act. The first hero still has HP, but can_act
    // is false, so choosing starts with index 1.
    EXPECT_EQ(s.picker.order, (std::vector<std::uint32_t>{1, 2}));
}

TEST(BattleScreen, BackGesture) {
    BattleScreen s = opened();
    // With nothing to step back to, the gesture reports no value, which differs from the empty
    // list below: there it was used, but there is nothing to send.
    EXPECT_EQ(screen_back(s, 100), std::nullopt);
    press(s, IK::Row, 3);
    EXPECT_EQ(s.picker.at, 1u);
    auto values = screen_back(s, 100);
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->empty());
    EXPECT_EQ(s.picker.at, 0u);
    EXPECT_TRUE(s.picker.picks.empty());
    EXPECT_EQ(s.picker.stage, (PickStage{PickStage::Kind::Commands, 0}));
    // Re-opening replaces everything.
    press(s, IK::Row, 3);
    apply_message(s, open(three_heroes(), false), 5);
    // The screens are equal although one was opened at 5 and the other at 0, so neither the
    // opening time nor the earlier pick leaves a trace.
    EXPECT_EQ(s, opened());
}

}  // namespace
}  // namespace morva::kit_rpg
