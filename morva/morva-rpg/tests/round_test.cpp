// Rounds of a battle: turn order, flee, scripted enemies, action rules, the round's end, and
// golden logs of whole battles for fixed seeds.
#include "morva/morva-rpg/battle/round.h"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/setup.h"
#include "morva/morva-rpg/battle/statuses.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-rpg/tests/battle_log.h"
#include "morva/morva-rpg/tests/fixture.h"

namespace morva::rpg {
namespace {

using testing::event_line;
using testing::event_lines;
using testing::fighter;

// Spaces around the parts and a leading plus are accepted, but words are case-sensitive and
// trailing text refuses the whole rule. Percent limits must fit in 0..255, while round counts may
// use the full 32 bits. Blank text is valid and gives the default rule; malformed text gives no
// rule at all.
TEST(ActionRule, ParsesTheFiveForms) {
    using K = ActionRule::Kind;
    struct Case {
        const char* text;
        std::optional<ActionRule> expected;
    } cases[] = {
        {"", ActionRule{}},
        {"   ", ActionRule{}},
        {"hp<50", ActionRule{K::HpBelow, 50}},
        {" hp>  +7 ", ActionRule{K::HpAbove, 7}},
        {"hp<255", ActionRule{K::HpBelow, 255}},
        {"hp<256", std::nullopt},
        {"hp<", std::nullopt},
        {"hp<-1", std::nullopt},
        {"turn>=3", ActionRule{K::TurnAtLeast, 3}},
        {"every: 4294967295", ActionRule{K::Every, 4294967295u}},
        {"every:4294967296", std::nullopt},
        {"every:2x", std::nullopt},
        {"ab", std::nullopt},
        {"HP<5", std::nullopt},
        {"turn>", std::nullopt},
        {"sometimes", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_action_rule(c.text), c.expected) << c.text;
}

TEST(ActionRule, HoldsByHpPercentAndRound) {
    using K = ActionRule::Kind;
    // At 20 of 40 hit points the fighter is at exactly 50 percent. Both comparisons are strict, so
    // neither holds at the limit itself and 51 is the first value that makes the lower one true.
    Fighter half = fighter("x", 40, 1, 1, 1);
    half.hp = 20;
    EXPECT_FALSE(action_rule_holds({K::HpBelow, 50}, half, 1));
    EXPECT_FALSE(action_rule_holds({K::HpAbove, 50}, half, 1));
    EXPECT_TRUE(action_rule_holds({K::HpBelow, 51}, half, 1));
    for (std::uint32_t round = 1; round <= 7; ++round) {
        EXPECT_EQ(action_rule_holds({K::Every, 3}, half, round), round % 3 == 0) << round;
        // A period of 0 never holds; it needs its own check because taking a remainder by zero is
        // undefined.
        EXPECT_FALSE(action_rule_holds({K::Every, 0}, half, round));
        EXPECT_EQ(action_rule_holds({K::TurnAtLeast, 4}, half, round), round >= 4);
    }
}

TEST(TurnOrder, ZeroSpeedKeepsHeroesFirstBySlot) {
    Battle b = testing::bare_battle({fighter("a", 9, 1, 1, 0), fighter("b", 9, 1, 1, 0)},
                                    {fighter("x", 9, 1, 1, 0), fighter("y", 9, 1, 1, 0)});
    // A fallen fighter gets no turn and is left out of the average, hence the count of 1 below.
    b.heroes[1].hp = 0;
    const auto order = turn_order(b, true);
    EXPECT_EQ(order,
              (std::vector<FighterRef>{{Side::Hero, 0}, {Side::Enemy, 0}, {Side::Enemy, 1}}));
    EXPECT_EQ(average_speed(b.heroes), (std::pair<double, std::uint64_t>{0.0, 1}));
}

TEST(Round, WaitsForEveryStandingHero) {
    Battle b = testing::bare_battle({fighter("a", 9, 1, 1, 1), fighter("b", 9, 1, 1, 1)},
                                    {fighter("x", 9, 1, 1, 1)});
    // Only one of the two standing heroes has picked. The call must then change nothing, the
    // random state included, so that a caller may try again after the second pick.
    ASSERT_EQ(choose_pick(b, 0, Pick{Pick::Kind::Defend}), PickAnswer::accepted);
    const Battle before = b;
    EXPECT_TRUE(run_round(b).empty());
    EXPECT_EQ(b, before);
}

TEST(Round, FailedFleeLetsOnlyEnemiesAct) {
    // Heroes far slower than enemies: chance clamped to 0.1.
    Battle b = testing::bare_battle({fighter("a", 90, 1, 1, 0)}, {fighter("x", 90, 1, 1, 100)});
    std::uint64_t seed = 0;
    for (;; ++seed) {
        // Rolling advances the state passed in, so the search works on a copy and keeps the
        // untouched seed. The battle then starts from a seed whose first roll is at least 0.1,
        // which makes the flee attempt fail.
        std::uint64_t probe = seed;
        if (unit_roll(probe) >= 0.1) break;
    }
    b.rng = seed;
    ASSERT_EQ(choose_pick(b, 0, Pick{Pick::Kind::Flee}), PickAnswer::accepted);
    const BattleEvents events = run_round(b);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(event_line(events[0]), "RoundStart 1");
    EXPECT_EQ(event_line(events[1]), "Flee failed");
    EXPECT_EQ(events[2].who, (FighterRef{Side::Enemy, 0}));
    // The failed attempt is counted and the flee flag is cleared, so the next round starts with
    // new picks.
    EXPECT_EQ(b.flee_attempts, 1u);
    EXPECT_FALSE(b.flee);
    EXPECT_EQ(b.round, 2u);
}

TEST(Round, ScriptedEnemyStopsOncePerRound) {
    Battle b = testing::bare_battle({fighter("a", 90, 1, 1, 1)}, {fighter("x", 90, 5, 1, 50)});
    // Naming the enemy here makes the round stop at its turn and ask for an order instead of
    // choosing an action itself.
    b.scripted_enemies = {"x"};
    b.picks[0] = Pick{Pick::Kind::Defend};
    BattleEvents first = run_round(b);
    ASSERT_TRUE(b.pending);
    EXPECT_EQ(b.pending->kind, HookRequest::Kind::EnemyTurn);
    EXPECT_EQ(b.pending->enemy, "x");
    // The round is only paused: the queue keeps its place, and the next call goes on from there
    // rather than starting a new round.
    EXPECT_EQ(b.queue, QueueState::Running);
    // An order aimed outside the heroes is ignored whole; an order in range is used.
    set_enemy_order(b, 0, "defend", FighterRef{Side::Hero, 4});
    EXPECT_TRUE(b.orders.empty());
    // There is a single enemy, so index 3 matches nobody and no order is stored.
    set_enemy_order(b, 3, "defend", std::nullopt);
    EXPECT_TRUE(b.orders.empty());
    set_enemy_order(b, 0, "defend", std::nullopt);
    const BattleEvents second = run_round(b);
    // The same enemy isn't asked again after its order is given, so this second call runs through
    // to the end of round 1.
    EXPECT_FALSE(b.pending);
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(event_line(second[0]), "Act Enemy(0) Defend skill=defend item=false");
    EXPECT_EQ(event_line(second[1]), "Defend Enemy(0)");
    EXPECT_EQ(event_line(second.back()), "RoundEnd 1");
    EXPECT_FALSE(b.enemies[0].defending);  // cleared at the round's end
}

TEST(Round, PoisonFellingTheLastHeroLosesWithoutRoundEnd) {
    Battle b = testing::bare_battle({fighter("a", 40, 1, 1, 1)}, {fighter("x", 90, 0, 1000, 1)});
    // With 3 hit points left of 40, the poison tick alone is enough to fell the hero.
    b.heroes[0].hp = 3;
    BattleEvents events;
    add_status(b, FighterRef{Side::Hero, 0}, "poison", 5, events);
    b.picks[0] = Pick{Pick::Kind::Defend};
    // The enemy may only defend, so nothing but the poison can cause the loss.
    b.enemies[0].actions = {EnemyAction{"defend", {}, 1, defend_skill()}};
    events = run_round(b);
    ASSERT_TRUE(b.outcome);
    EXPECT_EQ(b.outcome->kind, BattleOutcome::Kind::Lost);
    // The fall is the last event because the battle is decided before the round can close. Once
    // there is an outcome, further calls return no events.
    EXPECT_EQ(event_line(events.back()), "Fell Hero(0)");
    EXPECT_TRUE(run_round(b).empty());
}

TEST(Round, HeroShortOfMpLosesItsTurn) {
    Battle b = testing::bare_battle({fighter("a", 40, 1, 1, 9)}, {fighter("x", 90, 0, 1, 0)});
    b.heroes[0].skills = {testing::skill("zap", SkillKind::Magic, TargetKind::Enemy, 5, 3)};
    b.heroes[0].mp = 3;
    b.heroes[0].max_mp = 3;
    ASSERT_EQ(choose_pick(b, 0, Pick{Pick::Kind::Skill, 0, "zap", {PickTarget::Kind::Enemy, 0}}),
              PickAnswer::accepted);
    // Cost is checked when picking and again when acting. The pick was accepted with 3 points;
    // lowering them to 1 afterwards reaches the second check, and the hero's higher speed puts its
    // message right after the round's start.
    b.heroes[0].mp = 1;
    const BattleEvents events = run_round(b);
    EXPECT_EQ(event_line(events[1]), "Text a hasn't enough MP");
}

/// A whole battle of the fixture's party against a troop: each round every standing hero picks
/// by a fixed rule, until the battle ends or 40 rounds pass.
std::string play(const char* troop, std::uint64_t seed, bool flee_in_round_2, int knight_level,
                 bool wounded, Battle* out = nullptr) {
    const RpgDatabase db = testing::small_database();
    Party party{new_party_member(db.heroes[0], db), new_party_member(db.heroes[1], db)};
    party[0].level = static_cast<std::uint32_t>(knight_level);
    // The level was just written directly, so hit points and magic points must be brought up to
    // it. This refills both, which is why the wounds are applied afterwards.
    refresh_party_stats(party, db);
    if (wounded) {
        for (PartyMember& m : party) m.hp = 6;
    }
    auto setup = troop_setup(db, troop);
    EXPECT_TRUE(setup);
    Battle b =
        new_battle(hero_setup(party, db, {{"potion", 1}, {"bomb", 1}}), *setup, {}, true, seed);
    std::string log;
    for (int round = 0; round < 40 && !b.outcome; ++round) {
        // The first hero's flee pick goes in before the loop below asks who still has to pick.
        if (flee_in_round_2 && b.round >= 2) {
            choose_pick(b, 0, Pick{Pick::Kind::Flee});
        }
        for (std::uint32_t hero : heroes_to_pick(b)) {
            // Finds the first living enemy, so that picks aren't wasted on fallen ones.
            std::uint32_t target = 0;
            while (target < b.enemies.size() && !is_living(b.enemies[target])) ++target;
            const Pick fire{Pick::Kind::Skill, 0, "fire", {PickTarget::Kind::Enemy, target}};
            const Pick bomb{Pick::Kind::Item, 0, "bomb", {PickTarget::Kind::Enemy, target}};
            // The picks form a ladder: fire, then the bomb, then a plain attack, then defending. A
            // refused pick leaves the hero free to try the next one. The mage's 20 magic points
            // pay for five fires at 4 each, and the bag holds a single bomb, so long battles move
            // down the ladder.
            if (choose_pick(b, hero, fire) == PickAnswer::accepted) continue;
            if (choose_pick(b, hero, bomb) == PickAnswer::accepted) continue;
            if (choose_pick(b, hero, Pick{Pick::Kind::Attack, target}) != PickAnswer::accepted) {
                choose_pick(b, hero, Pick{Pick::Kind::Defend});
            }
        }
        log += event_lines(run_round(b));
    }
    if (b.outcome) {
        // The outcome kind is used as an index, so these words must stay in the same order as the
        // enum's values.
        const char* kinds[] = {"won", "fled", "lost"};
        log += fmt::format("outcome {} xp={} gold={} drops={}\n",
                           kinds[static_cast<int>(b.outcome->kind)], b.outcome->xp, b.outcome->gold,
                           fmt::join(b.outcome->drops, ","));
    }
    if (out) *out = b;
    return log;
}

void expect_golden(const std::string& name, const std::string& text) {
    const std::string path =
        std::string(TOVLEN_SOURCE_DIR) + "/morva/morva-rpg/tests/golden/" + name + ".log";
    // Setting the variable to any value, even an empty one, rewrites the stored log before it is
    // read back, so the comparison then matches what was just written. The temporary stream closes
    // at the end of its statement, which puts the text on disk in time.
    if (std::getenv("TOVLEN_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Binary mode on both sides keeps line endings unchanged across platforms. A file that can't
    // be opened reads as empty text and fails the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), text) << path;
}

TEST(GoldenBattle, EndsWonFledAndLost) {
    // The level and wound settings steer each battle to its ending: a level 9 knight against two
    // enemies wins, and heroes cut to 6 hit points against three lose.
    struct Case {
        const char* name;
        const char* troop;
        std::uint64_t seed;
        bool flee;
        int knight_level;
        bool wounded;
        const char* outcome;
    } cases[] = {
        {"won", "pair", 11, false, 9, false, "outcome won"},
        {"fled", "three", 5, true, 1, false, "outcome fled"},
        {"lost", "three", 3, false, 1, true, "outcome lost"},
    };
    for (const Case& c : cases) {
        const std::string log = play(c.troop, c.seed, c.flee, c.knight_level, c.wounded);
        // Checked apart from the stored log, so a battle that ends the wrong way still fails while
        // the logs are being rewritten.
        EXPECT_NE(log.find(c.outcome), std::string::npos) << c.name << "\n" << log;
        expect_golden(c.name, log);
    }
}

TEST(GoldenBattle, ACopiedBattleReplaysIdentically) {
    const RpgDatabase db = testing::small_database();
    Party party{new_party_member(db.heroes[0], db)};
    auto setup = troop_setup(db, "three");
    ASSERT_TRUE(setup);
    Battle original = new_battle(hero_setup(party, db, {}), *setup, {}, true, 99);
    std::string first, second;
    ASSERT_EQ(choose_pick(original, 0, Pick{Pick::Kind::Attack, 1}), PickAnswer::accepted);
    // The copy is taken after the pick and before the round, so both battles hold the same pick
    // and random state. Equal logs and equal final states show that a round depends on nothing
    // outside the battle object.
    Battle copy = original;
    first = event_lines(run_round(original));
    second = event_lines(run_round(copy));
    EXPECT_EQ(first, second);
    EXPECT_EQ(original, copy);
}

}  // namespace
}  // namespace morva::rpg
