// Commands, outcome, actions and statuses of a battle.
#include <gtest/gtest.h>

#include "morva/morva-rpg/battle/actions.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/statuses.h"
#include "morva/morva-rpg/tests/battle_log.h"
#include "morva/morva-rpg/tests/fixture.h"

namespace morva::rpg {
namespace {

using testing::event_lines;
using testing::fighter;

constexpr FighterRef hero0{Side::Hero, 0};
constexpr FighterRef enemy0{Side::Enemy, 0};

// The common starting point of these tests, built anew by each one. The numbers are chosen so that
// single rules show, and many expected logs below depend on them.
Battle two_on_two() {
    Battle b = testing::bare_battle({fighter("a", 50, 10, 5, 5), fighter("b", 40, 8, 4, 5)},
                                    {fighter("x", 30, 9, 3, 4), fighter("y", 30, 9, 3, 4)});
    SkillRow fire = testing::skill("fire", SkillKind::Magic, TargetKind::Enemy, 10, 4);
    b.heroes[0].skills = {fire, testing::skill("cure", SkillKind::Heal, TargetKind::Ally, 5)};
    // Less than fire needs but enough for cure, so one hero shows both a refusal for MP and an
    // accepted skill.
    b.heroes[0].mp = 3;
    ItemRow potion;
    potion.id = "potion";
    potion.name = "Potion";
    potion.heal = 20;
    ItemRow bomb;
    bomb.id = "bomb";
    bomb.name = "Bomb";
    // The bomb names its skill by id only; item_skills below supplies the row for it.
    bomb.skill = "fire";
    // A single potion, so that two heroes can compete for it.
    b.bag = {{potion, 1}, {bomb, 2}};
    b.item_skills = {fire};
    return b;
}

// The enemy slot comes last here but second in Pick. Only attacks use it in these tests; skills
// and items aim through target.
Pick pick(Pick::Kind kind, std::string id = "", PickTarget target = {}, std::uint32_t enemy = 0) {
    return Pick{kind, enemy, std::move(id), target};
}

// Hero 2 and enemy 5 lie outside their sides, and enemy 1 has fallen. The bomb follows the target
// rule of its skill and needs an enemy, while the potion has no skill and needs a hero.
TEST(ChoosePick, RefusalsInOrder) {
    using K = Pick::Kind;
    using T = PickTarget::Kind;
    struct Case {
        const char* name;
        std::uint32_t hero;
        Pick pick;
        PickAnswer expected;
    } cases[] = {
        {"no such hero", 2, pick(K::Defend), PickAnswer::no_such_hero},
        {"attack a bad slot", 0, pick(K::Attack, "", {}, 5), PickAnswer::bad_target},
        {"attack the fallen", 0, pick(K::Attack, "", {}, 1), PickAnswer::bad_target},
        {"unknown skill", 0, pick(K::Skill, "ice", {T::Enemy, 0}), PickAnswer::unknown_skill},
        {"short of mp", 0, pick(K::Skill, "fire", {T::Enemy, 0}), PickAnswer::not_enough_mp},
        {"heal needs a hero", 0, pick(K::Skill, "cure", {T::Enemy, 0}), PickAnswer::bad_target},
        {"heal a hero slot", 0, pick(K::Skill, "cure", {T::Hero, 1}), PickAnswer::accepted},
        {"heal a far slot", 0, pick(K::Skill, "cure", {T::Hero, 9}), PickAnswer::bad_target},
        {"no such item", 0, pick(K::Item, "ether", {T::Hero, 0}), PickAnswer::none_left},
        {"potion on a hero", 0, pick(K::Item, "potion", {T::Hero, 1}), PickAnswer::accepted},
        {"potion on an enemy", 0, pick(K::Item, "potion", {T::Enemy, 0}), PickAnswer::bad_target},
        {"bomb on an enemy", 0, pick(K::Item, "bomb", {T::Enemy, 0}), PickAnswer::accepted},
        {"bomb on a hero", 0, pick(K::Item, "bomb", {T::Hero, 0}), PickAnswer::bad_target},
        {"flee not allowed", 0, pick(K::Flee), PickAnswer::cant_flee},
    };
    for (const Case& c : cases) {
        Battle b = two_on_two();
        b.enemies[1].hp = 0;
        b.can_flee = false;
        // Kept for comparison: a refused pick must leave the battle exactly as it was, with no
        // partly stored choice.
        const Battle before = b;
        const PickAnswer got = choose_pick(b, c.hero, c.pick);
        EXPECT_EQ(got, c.expected) << c.name;
        if (got != PickAnswer::accepted) {
            EXPECT_EQ(b, before) << c.name;
        }
    }
}

TEST(ChoosePick, SharedItemsAsleepHeroesAndFlee) {
    Battle b = two_on_two();
    const Pick potion = pick(Pick::Kind::Item, "potion", {PickTarget::Kind::Hero, 0});
    EXPECT_EQ(choose_pick(b, 0, potion), PickAnswer::accepted);
    // The bag still holds the potion, but the pick of hero 0 already claims it.
    EXPECT_EQ(choose_pick(b, 1, potion), PickAnswer::none_left);
    EXPECT_EQ(choose_pick(b, 0, potion), PickAnswer::accepted);  // its own pick does not count
    EXPECT_EQ(heroes_to_pick(b), (std::vector<std::uint32_t>{1}));

    BattleEvents events;
    // A sleeping hero drops out of the list of those still to pick, so the round doesn't wait for
    // one who can't choose.
    add_status(b, FighterRef{Side::Hero, 1}, "sleep", 2, events);
    EXPECT_TRUE(heroes_to_pick(b).empty());
    EXPECT_EQ(choose_pick(b, 1, pick(Pick::Kind::Defend)), PickAnswer::cant_act);

    Battle f = two_on_two();
    // One hero flees for the whole party: the battle's flag is set, no pick of its own is stored,
    // and hero 0 is no longer asked either.
    EXPECT_EQ(choose_pick(f, 1, pick(Pick::Kind::Flee)), PickAnswer::accepted);
    EXPECT_TRUE(f.flee);
    EXPECT_FALSE(f.picks[1].has_value());
    EXPECT_TRUE(heroes_to_pick(f).empty());

    // Once the queue is running, picks are closed for everyone.
    f.queue = QueueState::Running;
    EXPECT_EQ(choose_pick(f, 0, pick(Pick::Kind::Defend)), PickAnswer::not_now);
}

TEST(Outcome, WinSumsRewardsAndRollsDrops) {
    Battle b = two_on_two();
    b.enemies[0].xp = 4;
    b.enemies[1].gold = 9;
    // Chances of 1 and 0 make the drops certain, so the expected list doesn't depend on the seed.
    b.enemies[0].drops = {{"always", 1.0}, {"never", 0.0}};
    b.enemies[1].drops = {{"also", 1.0}};
    // Both sides still stand, so this call must decide nothing.
    update_outcome(b);
    EXPECT_FALSE(b.outcome);
    for (Fighter& e : b.enemies) e.hp = 0;
    // Drops are rolled from the battle's own generator, so its state has to move on when the
    // battle is won.
    const std::uint64_t rng = b.rng;
    update_outcome(b);
    ASSERT_TRUE(b.outcome);
    EXPECT_EQ(b.outcome->kind, BattleOutcome::Kind::Won);
    EXPECT_EQ(b.outcome->drops, (std::vector<std::string>{"always", "also"}));
    EXPECT_EQ(b.outcome->xp, 4);
    EXPECT_EQ(b.outcome->gold, 9);
    EXPECT_EQ(b.queue, QueueState::Ended);
    EXPECT_NE(b.rng, rng);

    // A side without enemies counts as beaten at once, with no rewards to roll.
    Battle empty = testing::bare_battle({fighter("a", 5, 1, 1, 1)}, {});
    update_outcome(empty);
    ASSERT_TRUE(empty.outcome);
    EXPECT_EQ(empty.outcome->kind, BattleOutcome::Kind::Won);
    EXPECT_TRUE(empty.outcome->drops.empty());
}

TEST(Damage, FloorsFactorsAndFalls) {
    // A defence far above the attack still deals 1.
    Battle b = two_on_two();
    b.enemies[0].def = 1000;
    BattleEvents events;
    apply_battle_action(b, hero0, attack_skill(), enemy0, false, nullptr, events);
    EXPECT_EQ(events.back().kind, BattleEvent::Kind::Damage);
    EXPECT_EQ(events.back().amount, 1);

    // Weak and resistant at once: neutral amount, both flags.
    Battle w = two_on_two();
    // The same battle without weakness or resistance. Both start from the same seed, so their
    // rolls agree and any difference in the amount could come only from the element.
    Battle n = two_on_two();
    w.enemies[0].weak = {"fire"};
    w.enemies[0].resist = {"fire"};
    SkillRow fire = testing::skill("fire", SkillKind::Magic, TargetKind::Enemy, 10);
    fire.element = "fire";
    BattleEvents we, ne;
    apply_battle_action(w, hero0, fire, enemy0, true, nullptr, we);
    apply_battle_action(n, hero0, fire, enemy0, true, nullptr, ne);
    EXPECT_EQ(we.back().amount, ne.back().amount);
    EXPECT_TRUE(we.back().weak && we.back().resist);

    // A 40-HP fighter hit for 55: full amount logged, HP 0, statuses gone without events.
    Battle f = two_on_two();
    f.enemies[0].hp = 40;
    BattleEvents fe;
    add_status(f, enemy0, "poison", 3, fe);
    // Drops the line about the poison, so that the log below holds only the hit and the fall.
    fe.clear();
    // HP stop at 0, but the event keeps the full 55, so a log shows the force of a hit and not
    // just the HP that were left.
    damage_fighter(f, enemy0, Hit{55}, false, fe);
    EXPECT_EQ(event_lines(fe), "Damage Enemy(0) 55 hp=0\nFell Enemy(0)\n");
    EXPECT_TRUE(f.enemies[0].statuses.empty());
}

TEST(Damage, DefendUnderGuardTakesAQuarter) {
    SkillRow smash = testing::skill("smash", SkillKind::Magic, TargetKind::Enemy, 400);
    Battle plain = two_on_two();
    Battle guarded = two_on_two();
    // Defending is a flag on the fighter, while guard is a status in its list. They are put on
    // separately and can be active together.
    guarded.enemies[0].defending = true;
    BattleEvents e1, e2;
    add_status(guarded, enemy0, "guard", 3, e2);
    apply_battle_action(plain, hero0, smash, enemy0, true, nullptr, e1);
    apply_battle_action(guarded, hero0, smash, enemy0, true, nullptr, e2);
    // The same seed gives the same variance roll.
    EXPECT_NEAR(static_cast<double>(e2.back().amount), e1.back().amount / 4.0, 1.0);
}

TEST(Targets, EnemyAimWrapsToTheNextLivingAndAlliesSkipTheFallen) {
    Battle b = two_on_two();
    b.enemies[1].hp = 0;
    BattleEvents events;
    // The aim is at the fallen slot 1; the search goes past the end of the side and comes round to
    // slot 0.
    apply_battle_action(b, hero0, attack_skill(), FighterRef{Side::Enemy, 1}, false, nullptr,
                        events);
    EXPECT_EQ(events.back().who, enemy0);

    SkillRow mend = testing::skill("mend", SkillKind::Heal, TargetKind::Allies, 10);
    Battle h = two_on_two();
    h.heroes[1].hp = 0;
    h.heroes[0].hp = 10;
    BattleEvents he;
    apply_battle_action(h, hero0, mend, std::nullopt, true, nullptr, he);
    EXPECT_EQ(he.size(), 2u);  // Act, Heal of hero 0 only
    // With revive set, the same skill also reaches hero 1. The log then has Act, the heal of hero
    // 0 and the revival.
    mend.revive = true;
    BattleEvents re;
    apply_battle_action(h, hero0, mend, std::nullopt, true, nullptr, re);
    ASSERT_EQ(re.size(), 3u);
    EXPECT_EQ(re[2].kind, BattleEvent::Kind::Revived);
}

TEST(Statuses, ChanceZeroAndHooks) {
    Battle b = two_on_two();
    SkillRow hex = testing::skill("hex", SkillKind::Status, TargetKind::Enemy, 0);
    hex.status = "slow";
    // With no chance to take hold, a skill that only puts on a status ends in a Miss. Its hook is
    // still handed back with the target, so a script runs whether or not the status stuck.
    hex.chance = 0;
    hex.hook = "on_hex";
    BattleEvents events;
    auto hook = apply_battle_action(b, hero0, hex, enemy0, false, nullptr, events);
    EXPECT_EQ(events.back().kind, BattleEvent::Kind::Miss);
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->hook, "on_hex");
    EXPECT_EQ(hook->targets, (std::vector<FighterRef>{enemy0}));

    // Here the status is only an extra to a hit. The damage has already landed, so its failure
    // logs no Miss and Damage stays the last event.
    SkillRow jab = attack_skill();
    jab.status = "slow";
    jab.chance = 0;
    BattleEvents je;
    apply_battle_action(b, hero0, jab, enemy0, false, nullptr, je);
    EXPECT_EQ(je.back().kind, BattleEvent::Kind::Damage);
}

TEST(Statuses, PutOnRefreshClearAndFactors) {
    Battle b = two_on_two();
    BattleEvents events;
    add_status(b, hero0, "haste", 1, events);
    // Putting on a status again refreshes its turns from 1 to 4, without a second entry and
    // without an event.
    add_status(b, hero0, "haste", 4, events);
    // A duration of 0 is raised to 1, so the status is on for at least one turn.
    add_status(b, hero0, "slow", 0, events);
    // An unknown status, a fallen fighter and the clearing of a status that isn't there are each
    // ignored in silence, which is why the log has only two lines.
    add_status(b, hero0, "unknown", 3, events);
    b.enemies[0].hp = 0;
    add_status(b, enemy0, "haste", 3, events);
    clear_status(b, hero0, "might", events);
    EXPECT_EQ(event_lines(events), "Status Hero(0) haste on\nStatus Hero(0) slow on\n");
    EXPECT_EQ(b.heroes[0].statuses[0].turns, 4u);
    EXPECT_EQ(b.heroes[0].statuses[1].turns, 1u);
    // The member pointer selects which factor is read; haste and slow are both on, so neither has
    // pushed the other out.
    EXPECT_DOUBLE_EQ(status_factor(b.heroes[0], &StatusDef::speed), 0.75);

    StatusDef own = new_status_def("poison", "Venom");
    own.damage = 2;
    // A definition in the battle's own table takes the place of the standard one with the same id.
    b.status_table = {own};
    add_status(b, FighterRef{Side::Hero, 1}, "poison", 2, events);
    EXPECT_EQ(b.heroes[1].statuses[0].def.label, "Venom");
}

// Poison takes a share of the maximum HP and not a fixed amount: 3 of 40, 2 of 25 and 4 of 50.
TEST(Statuses, RoundEndPoisonShareAndCountDown) {
    struct Case {
        std::int64_t max_hp;
        std::int64_t loss;
    } cases[] = {{40, 3}, {25, 2}, {50, 4}};
    for (const Case& c : cases) {
        Battle b =
            testing::bare_battle({fighter("a", c.max_hp, 1, 1, 1)}, {fighter("x", 10, 1, 1, 1)});
        BattleEvents events;
        add_status(b, hero0, "poison", 2, events);
        end_round_statuses(b, hero0, events);
        EXPECT_EQ(b.heroes[0].hp, c.max_hp - c.loss) << c.max_hp;
        EXPECT_EQ(b.heroes[0].statuses[0].turns, 1u);
        // The second round uses up the last turn: the status is removed, and the last event is its
        // "off" line.
        end_round_statuses(b, hero0, events);
        EXPECT_TRUE(b.heroes[0].statuses.empty());
        EXPECT_EQ(events.back().kind, BattleEvent::Kind::Status);
        EXPECT_FALSE(events.back().flag);
    }
}

TEST(Statuses, SleepEndsOnAHitButNotOnPoison) {
    Battle b = two_on_two();
    BattleEvents events;
    add_status(b, hero0, "sleep", 3, events);
    add_status(b, hero0, "poison", 3, events);
    // Poison takes 4 of the 50 HP and the hero sleeps on. The hit for 1 then leaves 45 and wakes
    // it, so round-end losses must not be treated as hits.
    end_round_statuses(b, hero0, events);
    ASSERT_EQ(b.heroes[0].statuses.size(), 2u);
    events.clear();
    damage_fighter(b, hero0, Hit{1}, false, events);
    EXPECT_EQ(event_lines(events), "Damage Hero(0) 1 hp=45\nStatus Hero(0) sleep off\n");
}

TEST(Items, FallenHeroWithoutReviveKeepsTheItem) {
    Battle b = two_on_two();
    b.heroes[1].hp = 0;
    BattleEvents events;
    // A potion can't help the fallen without revive. The turn is spent with an Act and a Miss, but
    // the potion stays in the bag and isn't counted as used.
    use_battle_item(b, 0, "potion", PickTarget{PickTarget::Kind::Hero, 1}, events);
    EXPECT_EQ(event_lines(events), "Act Hero(0) Potion skill= item=true\nMiss Hero(1)\n");
    EXPECT_EQ(b.bag[0].count, 1);
    EXPECT_TRUE(b.used_items.empty());

    events.clear();
    b.heroes[0].hp = 10;
    // Aimed at all, the potion passes over the fallen hero 1 and raises hero 0 from 10 to 30. One
    // living target is enough for it to be used up.
    use_battle_item(b, 0, "potion", PickTarget{PickTarget::Kind::All, 0}, events);
    EXPECT_EQ(event_lines(events), "Act Hero(0) Potion skill= item=true\nHeal Hero(0) 20 hp=30\n");
    EXPECT_EQ(b.bag[0].count, 0);
    EXPECT_EQ(b.used_items.at("potion"), 1u);
    events.clear();
    // With none left, nothing happens at all, not even an Act line.
    use_battle_item(b, 0, "potion", PickTarget{PickTarget::Kind::All, 0}, events);
    EXPECT_TRUE(events.empty());

    // The Act event carries the item's name along with the id of the skill behind it. Hero 0 has
    // too little MP for fire, yet the bomb works.
    use_battle_item(b, 0, "bomb", PickTarget{PickTarget::Kind::Enemy, 1}, events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "Bomb");
    EXPECT_EQ(events[0].skill, "fire");
    EXPECT_EQ(events[1].who, (FighterRef{Side::Enemy, 1}));
    EXPECT_EQ(b.heroes[0].mp, 3);  // free
}

// A command aimed at a slot that doesn't exist leaves no event. Negative damage counts as 0 but is
// still logged, and taking 10 of 3 MP stops at 0. Say has no target, so its slot 99 doesn't
// matter.
TEST(ScriptCommands, OutOfSideSlotsAreIgnored) {
    using K = ScriptCommand::Kind;
    struct Case {
        const char* name;
        ScriptCommand command;
        const char* log;
    } cases[] = {
        {"damage", {K::Damage, enemy0, 5}, "Damage Enemy(0) 5 hp=25\n"},
        {"negative damage", {K::Damage, enemy0, -5}, "Damage Enemy(0) 0 hp=30\n"},
        {"far enemy", {K::Damage, {Side::Enemy, 2}, 5}, ""},
        {"far hero", {K::Heal, {Side::Hero, 7}, 5}, ""},
        {"mp", {K::Mp, hero0, -10}, "Mp Hero(0) mp=0\n"},
        {"status", {K::Status, hero0, 0, false, "might", 2}, "Status Hero(0) might on\n"},
        {"say", {K::Say, {Side::Enemy, 99}, 0, false, "hello"}, "Text hello\n"},
    };
    for (const Case& c : cases) {
        Battle b = two_on_two();
        EXPECT_EQ(event_lines(apply_script_command(b, c.command)), c.log) << c.name;
    }
    Battle done = two_on_two();
    // Once the outcome is set, even plain text is dropped.
    done.outcome = BattleOutcome{BattleOutcome::Kind::Fled};
    EXPECT_TRUE(apply_script_command(done, {K::Say, hero0, 0, false, "x"}).empty());

    Battle last = testing::bare_battle({fighter("a", 5, 1, 1, 1)}, {fighter("x", 3, 1, 1, 1)});
    // A script's damage can end the battle: the outcome is settled within the command, with no
    // separate call to update_outcome.
    apply_script_command(last, {K::Damage, enemy0, 10});
    ASSERT_TRUE(last.outcome);
    EXPECT_EQ(last.queue, QueueState::Ended);
}

}  // namespace
}  // namespace morva::rpg
