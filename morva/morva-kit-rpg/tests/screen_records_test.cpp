// The battle screen's records and messages: round trips, the battle's view, and malformed
// values refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-kit-rpg/screen/battle_view.h"
#include "morva/morva-kit-rpg/screen/messages.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/statuses.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;
using schema::ValueList;
using EK = BattleEvent::Kind;

// Short builders for encoded values. Integers and floats are distinct kinds: `i(0)` and
// `Value::number(0)` are not interchangeable, and several cases below depend on that.
Value s(const char* t) { return Value::string(t); }
Value i(std::int64_t n) { return Value::integer(n); }
Value b(bool v) { return Value::boolean(v); }
Value l(ValueList items) { return Value::list(std::move(items)); }

// A view whose lists are all filled, shared by the round trips, the malformed cases and the target
// order test. Changing an enemy's HP, place or position in the list changes what the target order
// test expects.
View sample_view() {
    FighterView hero{"knight",
                     "Knight",
                     "k.png",
                     20,
                     30,
                     3,
                     5,
                     {"haste"},
                     true,
                     0.0f,
                     {{"fire", "Fire", "Burns one foe", 4, TargetKind::Enemy},
                      {"cure", "Cure", "", 3, TargetKind::Ally}}};
    // Fallen, and first in the list, so the living enemies start at index 1.
    FighterView slime{"slime", "Slime", "s.png", 0, 40, 0, 0, {}, false, 0.7f, {}};
    FighterView bat{"bat", "Bat", "b.png", 5, 9, 0, 6, {}, false, -0.7f, {}};
    FighterView rat{"rat", "Rat", "r.png", 5, 9, 0, 6, {}, false, -0.7f, {}};
    return View{
        4,          {hero}, {slime, bat, rat}, {{"potion", "Potion", 2, TargetKind::Ally}}, true,
        "cave.png", true};
}

// One event for each kind up to `RoundEnd`, in enum order; a kind added after `RoundEnd` would not
// be reached. The round trip compares whole events, so a field that a kind's encoding does not
// carry has to keep its default here.
std::vector<BattleEvent> all_events() {
    std::vector<BattleEvent> out;
    for (int k = 0; k <= static_cast<int>(EK::RoundEnd); ++k) {
        BattleEvent e;
        e.kind = static_cast<EK>(k);
        e.who = FighterRef{rpg::Side::Enemy, 2};
        switch (e.kind) {
            case EK::RoundStart:
            case EK::RoundEnd:
                // 2^32 - 1, the largest value an unsigned 32-bit round can hold.
                e.amount = 4294967295;
                // Round events name no fighter, so the ref set before the switch goes back to its
                // default; Flee and Text do the same.
                e.who = {};
                break;
            case EK::Act:
                e.name = "Fire";
                e.skill = "fire";
                e.effect = "fx";
                e.element = "hot";
                e.flag = true;
                break;
            case EK::Damage:
                e.amount = 55;
                e.value = 0;
                e.flag = true;
                e.resist = true;
                break;
            case EK::Heal:
                e.amount = 3;
                e.value = 9;
                break;
            case EK::Mp:
            case EK::Revived:
                // These two carry a resulting total in `value` and leave `amount` at 0.
                e.value = 7;
                break;
            case EK::Status:
                e.name = "sleep";
                e.flag = true;
                break;
            case EK::Skip:
                e.name = "stun";
                break;
            case EK::Flee:
                e.flag = true;
                e.who = {};
                break;
            case EK::Text:
                e.name = "Hello";
                e.who = {};
                break;
            default:
                // The remaining kinds need nothing beyond the fighter set above.
                break;
        }
        out.push_back(e);
    }
    return out;
}

// A hero is sent as its index and an enemy as -1 - index, so enemy 2 becomes -3. The shift by one
// keeps enemy 0 apart from hero 0.
TEST(ScreenRecords, FighterRefsTravelAsOneInt) {
    EXPECT_EQ(encode_fighter_ref({rpg::Side::Enemy, 0}), i(-1));
    EXPECT_EQ(encode_fighter_ref({rpg::Side::Enemy, 2}), i(-3));
    EXPECT_EQ(encode_fighter_ref({rpg::Side::Hero, 0}), i(0));
    EXPECT_EQ(read_fighter_ref(i(-1)), (FighterRef{rpg::Side::Enemy, 0}));
    // By the same rule the smallest 64-bit integer would mean enemy 2^63 - 1; it is refused and
    // not cut down to some smaller index.
    EXPECT_EQ(read_fighter_ref(i(std::numeric_limits<std::int64_t>::min())), std::nullopt);
    // A float is refused even when its value is a whole number.
    EXPECT_EQ(read_fighter_ref(Value::number(0)), std::nullopt);
}

// Encoding and then reading must give back an equal message, so a field lost on either side shows
// up as a difference.
TEST(ScreenMessages, EveryMessageRoundTrips) {
    ScreenMessage open{ScreenMessage::Kind::Open, sample_view(), true, {}, {}};
    ScreenMessage play{ScreenMessage::Kind::Play, sample_view(), false, all_events(), {}};
    ScreenMessage end{ScreenMessage::Kind::End,
                      {},
                      false,
                      {},
                      BattleEnd{"won",
                                30,
                                12,
                                {{"Potion", 2}, {"ghost", 1}},
                                {{"knight", 3, {"bash", "guard"}}, {"mage", 2, {}}},
                                "You wake at the inn."}};
    ScreenMessage close{ScreenMessage::Kind::Close, {}, false, {}, {}};
    for (const ScreenMessage& m : {open, play, end, close}) {
        const ValueList values = encode_screen_message(m);
        EXPECT_EQ(read_screen_message(values), m);
    }
    // The block update wraps the same encoded values under the block's name; for Close that is the
    // single word.
    const BlockUiUpdate update = battle_screen_message(close);
    EXPECT_EQ(update.block, "rpg");
    EXPECT_EQ(update.values, (ValueList{s("Close")}));

    // Five kinds of pick and four kinds of target in one answer. All and Me are sent without an
    // index, Enemy and Hero with one.
    const ScreenAnswer round{ScreenAnswer::Kind::Round,
                             3,
                             {{0, Pick{Pick::Kind::Attack, 2}},
                              {1, Pick{Pick::Kind::Skill, 0, "fire", {PickTarget::Kind::Enemy, 1}}},
                              {2, Pick{Pick::Kind::Item, 0, "potion", {PickTarget::Kind::Hero, 0}}},
                              {3, Pick{Pick::Kind::Skill, 0, "quake", {PickTarget::Kind::All}}},
                              {4, Pick{Pick::Kind::Item, 0, "x", {PickTarget::Kind::Me}}},
                              {5, Pick{Pick::Kind::Defend}},
                              {6, Pick{Pick::Kind::Flee}}}};
    // Only the word travels for Done, so it comes back equal only because its round is 0 and its
    // picks are empty.
    const ScreenAnswer done{ScreenAnswer::Kind::Done, 0, {}};
    for (const ScreenAnswer& a : {round, done}) {
        EXPECT_EQ(read_screen_answer(encode_screen_answer(a)), a);
    }
}

// Most cases start from a well-formed value and spoil one part of it. The reader must then return
// nothing at all, never a message with the good parts filled in.
TEST(ScreenMessages, MalformedValuesAreRefusedWhole) {
    const Value view = encode_view(sample_view());
    // `all_events` lists the kinds in enum order, so index 1 is the kind numbered 1. The cases
    // below count on that being Act.
    const Value event = encode_battle_event(all_events()[1]);
    ValueList act = *event.as_list();
    // The same event with its last value cut off: a list that is too short is refused, not padded
    // with defaults.
    ValueList act_short(act.begin(), act.end() - 1);
    ValueList act_int = act;
    act_int[6] = i(1);
    // Index 1 of an encoded view is the hero list; this is its first fighter, the knight.
    ValueList fighter = *view.as_list()->at(1).as_list()->at(0).as_list();
    ValueList fighter_int_x = fighter;
    // Index 9 is `x`, which has to be a float, so even an integer 0 is refused.
    fighter_int_x[9] = i(0);
    ValueList skill_caps = *fighter[10].as_list()->at(0).as_list();
    // Index 4 of a skill is its target word. The capitalised spelling belongs to the targets
    // inside answers and is not accepted here.
    skill_caps[4] = s("Enemy");
    ValueList view_round = *view.as_list();
    // -1 and 2^32 are the nearest values outside the unsigned 32-bit range. Cast without a check
    // they would become 4294967295 and 0, both of which look like rounds.
    view_round[0] = i(-1);
    ValueList view_big = *view.as_list();
    view_big[0] = i(4294967296);
    // An empty event list is valid in a Play message, so the two round cases that use it can fail
    // only because of the round.
    const Value no_events = l({});
    struct Case {
        const char* name;
        ValueList values;
    } cases[] = {
        {"close with more", {s("Close"), i(1)}},
        {"open without fast", {s("Open"), view}},
        {"open fast as int", {s("Open"), view, i(1)}},
        {"play unknown event", {s("Play"), l({event, l({s("Boom")})}), view}},
        {"play short act", {s("Play"), l({l(act_short)}), view}},
        {"play act item int", {s("Play"), l({l(act_int)}), view}},
        {"open fighter int x",
         {s("Open"), l({i(1), l({l(fighter_int_x)}), l({}), l({}), b(true), s(""), b(true)}),
          b(false)}},
        {"skill word capital",
         {s("Open"),
          l({i(1),
             l({l({s("k"), s("K"), s(""), i(1), i(1), i(0), i(0), l({}), b(true), Value::number(0),
                   l({l(skill_caps)})})}),
             l({}), l({}), b(true), s(""), b(true)}),
          b(false)}},
        {"view round -1", {s("Play"), no_events, l(view_round)}},
        {"view round 2^32", {s("Play"), no_events, l(view_big)}},
        {"end learned int",
         {s("End"), s("won"), i(1), i(1), l({}), l({l({s("k"), i(2), l({i(3)})})}), s("")}},
        {"end drop of three",
         {s("End"), s("won"), i(1), i(1), l({l({s("p"), i(1), i(1)})}), l({}), s("")}},
        {"end gold float", {s("End"), s("won"), i(1), Value::number(1), l({}), l({}), s("")}},
        {"unknown name", {s("Shake")}},
        {"name not text", {i(1)}},
        {"empty", {}},
    };
    // The case name is printed on failure, since the values alone would not tell which case broke.
    for (const Case& c : cases) EXPECT_EQ(read_screen_message(c.values), std::nullopt) << c.name;

    // The counterpart of the 2^32 case: one less is accepted, which pins the limit from both
    // sides.
    ValueList max_round = *view.as_list();
    max_round[0] = i(4294967295);
    EXPECT_TRUE(read_screen_message({s("Play"), no_events, l(max_round)}));
    // A level line may have learned nothing; the empty list is fine, an integer inside it is not.
    EXPECT_TRUE(read_level_line(l({s("k"), i(2), l({})})));
}

// In answers the word names the side and the index only counts within it, so -1 is refused here
// although a fighter ref uses it for enemy 0. Words that take no index, such as All and Defend,
// are refused when one follows.
TEST(ScreenAnswers, MalformedAnswersAreRefused) {
    struct Case {
        const char* name;
        ValueList values;
    } cases[] = {
        {"round 2^32", {s("Round"), i(4294967296), l({})}},
        {"round -1", {s("Round"), i(-1), l({})}},
        {"done with more", {s("Done"), s("x")}},
        {"attack -1", {s("Round"), i(1), l({l({i(0), l({s("Attack"), i(-1)})})})}},
        {"enemy -1",
         {s("Round"), i(1), l({l({i(0), l({s("Skill"), s("fire"), l({s("Enemy"), i(-1)})})})})}},
        {"all with slot",
         {s("Round"), i(1), l({l({i(0), l({s("Skill"), s("fire"), l({s("All"), i(0)})})})})}},
        {"hero index -1", {s("Round"), i(1), l({l({i(-1), l({s("Defend")})})})}},
        {"defend with more", {s("Round"), i(1), l({l({i(0), l({s("Defend"), i(0)})})})}},
        {"entry of three", {s("Round"), i(1), l({l({i(0), l({s("Flee")}), i(0)})})}},
        {"round missing picks", {s("Round"), i(1)}},
        {"lower case", {s("done")}},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_screen_answer(c.values), std::nullopt) << c.name;
    // An empty pick list is a valid answer, unlike the case above where the list is missing.
    auto none = read_screen_answer({s("Round"), i(3), l({})});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->round, 3u);
    EXPECT_TRUE(none->picks.empty());
}

TEST(ScreenRecords, FloatsReadAsNearestF32AndNaNIsUnequal) {
    ValueList fighter = *encode_fighter_view(sample_view().heroes[0]).as_list();
    // The encoded number is a double. 0.1 as a double differs from `0.1f`, so the reader has to
    // narrow it to the nearest float for the comparison to hold.
    fighter[9] = Value::number(0.1);
    auto read = read_fighter_view(l(fighter));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->x, 0.1f);
    View a = sample_view();
    // NaN is unequal to itself, so a view holding one differs even from its own copy. Code that
    // compares views to detect a change would see one each time.
    a.enemies[0].x = std::nanf("");
    View c = a;
    EXPECT_NE(a, c);
}

TEST(ScreenRecords, EnemyTargetsByPlace) {
    // Targets carry the index in the view's enemy list, not the position on screen.
    const auto targets = enemy_targets_by_x(sample_view());
    // The fallen slime is left out; bat and rat share a place and keep list order.
    EXPECT_EQ(targets, (std::vector<PickTarget>{{PickTarget::Kind::Enemy, 1},
                                                {PickTarget::Kind::Enemy, 2}}));
}

TEST(BattleView, ShowsFightersItemsAndChoosing) {
    rpg::Battle battle;
    rpg::Fighter hero;
    hero.id = "knight";
    hero.hp = 5;
    hero.max_hp = 9;
    hero.skills = {rpg::attack_skill()};
    // The mage and the slime are copies of the knight, so what differs in the view comes from the
    // id, the side, the status or the place set below.
    rpg::Fighter sleeper = hero;
    sleeper.id = "mage";
    rpg::Fighter enemy = hero;
    enemy.id = "slime";
    enemy.x = 0.5f;
    battle.heroes = {hero, sleeper};
    battle.enemies = {enemy};
    // One pick slot for each hero, left at its default, so no choice has been made yet and the
    // view is expected to say `choosing`.
    battle.picks.resize(2);
    rpg::BattleEvents events;
    // The ref points into `battle.heroes`, so the lists must be filled before the status is added.
    // Sleep is what makes the mage unable to act.
    rpg::add_status(battle, {rpg::Side::Hero, 1}, "sleep", 2, events);
    rpg::ItemRow potion;
    potion.id = "potion";
    potion.name = "Potion";
    rpg::ItemRow empty = potion;
    empty.id = "empty";
    // A stack with count 0 stays in the bag but is left out of the view's items.
    battle.bag = {{potion, 2}, {empty, 0}};
    battle.round = 3;
    battle.background = "bg.png";
    const View v = battle_view(battle);
    EXPECT_TRUE(v.heroes[0].can_act);
    EXPECT_FALSE(v.heroes[1].can_act);
    EXPECT_EQ(v.heroes[1].statuses, (std::vector<std::string>{"sleep"}));
    // The slime has the knight's HP and no status; `can_act` is false for it because it is an
    // enemy.
    EXPECT_FALSE(v.enemies[0].can_act);
    EXPECT_EQ(v.enemies[0].x, 0.5f);
    ASSERT_EQ(v.items.size(), 1u);
    EXPECT_EQ(v.items[0], (ItemView{"potion", "Potion", 2, TargetKind::Ally}));
    EXPECT_EQ(v.heroes[0].skills[0].id, "attack");
    EXPECT_EQ(v.round, 3u);
    EXPECT_TRUE(v.choosing);
    EXPECT_EQ(read_view(encode_view(v)), v);
}

}  // namespace
}  // namespace morva::kit_rpg
