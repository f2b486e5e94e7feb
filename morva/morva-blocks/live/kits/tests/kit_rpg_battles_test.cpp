// The rpg kit's battles on a real world with joined players: starting and its refusals, the
// screen's answers, rounds that stop for hooks and watched enemies, and the settling of won,
// fled and lost battles (inn and continue) with the real inventory and currency, up to the
// closing of the results card and a player who leaves mid-battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/battles/battle_reply.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/battles/player_left.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/tests/event_texts.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks {
namespace {

using kit_rpg::ScreenMessage;
using testing::RpgWorld;
namespace phase = kit_rpg::battle_phase;

// Fox hits hard and fast; owl is a second hero. The slime falls to one blow and pays 100 xp,
// 7 gold and two gels; the golem stands and never hurts; the ogre fells any hero.
const std::string tables = R"(
[[heroes]]
id = "fox"
name = "Fox"
hp = 50
mp = 10
atk = 40
spd = 50
skills = [{ skill = "spark" }]
[[heroes]]
id = "owl"
name = "Owl"
[[enemies]]
id = "slime"
name = "Slime"
hp = 1
atk = 0
spd = 0
xp = 100
gold = 7
drops = [{ item = "gel" }, { item = "gel" }, { item = "rock" }]
[[enemies]]
id = "golem"
hp = 99999
atk = 0
def = 0
spd = 0
[[enemies]]
id = "ogre"
hp = 99999
atk = 99999
spd = 99999
[[skills]]
id = "spark"
name = "Spark"
kind = "magic"
power = 1
hook = "on_spark"
[[troops]]
id = "slimes"
members = [{ enemy = "slime" }]
[[troops]]
id = "golem"
members = [{ enemy = "golem" }]
[[troops]]
id = "ogre"
members = [{ enemy = "ogre" }]
[[items]]
id = "potion"
name = "Potion"
kind = "consumable"
heal = 10
battle = true
[[items]]
id = "gel"
name = "Gel"
[[items]]
id = "rock"
name = "Rock"
)";

// A world with one joined player, "ann", and a short way to do each thing the tests do to her
// battle. Calls such as start, picks, effect and done act at once on the world's state, while
// rounds and settling move on only in step(), so a test picks which tick it looks at.
struct BattleWorld {
    // The settings text goes in front of the tables because in TOML a bare key written after a
    // [[table]] header belongs to that table. Keys such as defeat = "inn" must come before the
    // first [[heroes]].
    explicit BattleWorld(const std::string& settings = "",
                         const std::vector<dravo::package::SectionFile>& maps = {})
        : w(maps, settings + tables) {
        std::tie(key, player) = w.join("ann");
        // One tick runs after the join, so a test starts from a world that has already been
        // stepped with the player in it.
        step();
    }

    RpgWorld w;
    std::uint32_t key = 0;
    // The player's entity, used for battles, parties and block calls. The key beside it stands for
    // the same player in run_travel and leave_player, and the two are not interchangeable.
    ScriptId player = 0;
    /// Every block event handed back by the steps so far, as "block.event".
    std::vector<std::pair<std::string, ValueList>> events;

    // Runs one tick and keeps the events it hands back, since they are gone from the world's own
    // queue by then. The payload is moved inside emplace_back, after event_text has already read
    // the event.
    void step() {
        for (BlockEvent& e : world::step_world(w.world)) {
            events.emplace_back(world::testing::event_text(w.world, e, "."), std::move(e.payload));
        }
    }

    /// The events of that name queued or handed back so far, with their payloads.
    std::vector<ValueList> named(const std::string& name) const {
        // Events from earlier steps come first, then those still queued, so the result runs from
        // oldest to newest. The events list is not cleared, so counts cover the whole test: a size
        // of 1 after two steps means the second step raised no further event of that name.
        std::vector<ValueList> out;
        for (const auto& [n, payload] : events) {
            if (n == name) out.push_back(payload);
        }
        // A call such as start or done raises its event outside a step, and this loop lets a test
        // see it without stepping the world first. These payloads are copied, because the next
        // step still has to hand them out.
        for (const BlockEvent& e : w.world.events) {
            if (world::testing::event_text(w.world, e, ".") == name) out.push_back(e.payload);
        }
        return out;
    }

    std::expected<void, std::string> start(const std::string& troop,
                                           kit_rpg::BattleOptions options = {}) {
        return kit_rpg::start_battle(w.world, player, troop, options);
    }

    // Null both when the kit has no state yet and when the player has no battle. It reads through
    // kit_state and not kit_state_mut, so that looking does not itself bring the state into being.
    // The pointer leads into the live map and must not be used after the battle is removed; tests
    // that compare before and after copy the battle instead.
    const kit_rpg::PlayerBattle* battle() const {
        const kit_rpg::KitPlayerState* state = kit_rpg::kit_state(w.world);
        if (!state) return nullptr;
        const auto it = state->battles.find(player);
        return it == state->battles.end() ? nullptr : &it->second;
    }

    kit_rpg::KitPlayerState& state() { return kit_rpg::kit_state_mut(w.world); }

    /// The kinds of the player's queued screen updates, taken off the queue.
    std::vector<ScreenMessage> take_screens() {
        // Collects this player's messages in the order they were queued, then empties the whole
        // queue, including anything meant for others. Each call therefore shows only what was
        // queued since the last one, which is why many tests call it right after start to drop the
        // Open message.
        std::vector<ScreenMessage> out;
        auto& screens = state().screens;
        for (auto& [to, m] : screens) {
            if (to == player) out.push_back(std::move(m));
        }
        screens.clear();
        return out;
    }

    // The answer goes through encode_screen_answer, so the kit has to decode it just as it would a
    // reply from a player's screen.
    void reply(const kit_rpg::ScreenAnswer& answer) {
        const dravo::net::UiReply reply =
            dravo::net::ui_reply::KitReply{"rpg", kit_rpg::encode_screen_answer(answer)};
        kit_rpg::battle_reply(w.world, player, reply);
    }

    // The round number travels with the picks, and the kit refuses picks whose number is not the
    // current round. A test that plays several rounds must pass the battle's own counter.
    void picks(std::uint32_t round, std::vector<kit_rpg::PickEntry> entries) {
        reply({kit_rpg::ScreenAnswer::Kind::Round, round, std::move(entries)});
    }

    // Closes the results card. It carries no round and no picks, and it changes nothing while the
    // battle is still picking.
    void done() { reply({kit_rpg::ScreenAnswer::Kind::Done, 0, {}}); }

    std::int64_t call_int(std::string_view block, std::string_view fn, ValueList args) {
        const auto answer = world::call_block_function(w.world, block, fn, args);
        // Three things can go wrong: the call itself fails, it gives no value, or the value is not
        // an integer. Each is recorded as a failure and gives -1, so the test goes on and its own
        // comparison shows the wrong number too.
        if (!answer || !*answer || !(*answer)->as_int()) {
            ADD_FAILURE() << block << "." << fn << " gave no integer";
            return -1;
        }
        return *(*answer)->as_int();
    }
    std::int64_t coins() { return call_int("currency", "balance", {Value::entity(player)}); }
    std::int64_t held(const char* item) {
        return call_int("inventory", "count", {Value::entity(player), Value::string(item)});
    }
    void give(const char* item, std::int64_t n) {
        (void)call_int("inventory", "give",
                       {Value::entity(player), Value::string(item), Value::integer(n)});
    }
    // Does not use call_int, so the answer is dropped whatever it is; tests check the effect
    // through coins().
    void add_coins(std::int64_t n) {
        (void)world::call_block_function(w.world, "currency", "add",
                                         ValueList{Value::entity(player), Value::integer(n)});
    }
    // Changes the battle directly, as a script's command would, without waiting for a step. The
    // result says whether the kit accepted the command; what follows from it, such as settling a
    // decided battle, comes in the next step().
    bool effect(rpg::ScriptCommand::Kind kind, rpg::FighterRef target, std::int64_t amount) {
        rpg::ScriptCommand c;
        c.kind = kind;
        c.target = target;
        c.amount = amount;
        return kit_rpg::apply_battle_effect(w.world, player, c);
    }
};

// Hero and enemy are 0-based places in the battle, not ids. The enemy defaults to 0, the only one
// in each troop of the tables.
kit_rpg::PickEntry attack(std::uint32_t hero, std::uint32_t enemy = 0) {
    kit_rpg::PickEntry e;
    e.hero = hero;
    e.pick.kind = rpg::Pick::Kind::Attack;
    e.pick.enemy = enemy;
    return e;
}

// Leaves the hero at PickEntry's default, so it is used here only in battles with a single hero.
kit_rpg::PickEntry pick_of(rpg::Pick::Kind kind, std::string id = "", rpg::PickTarget target = {}) {
    kit_rpg::PickEntry e;
    e.pick.kind = kind;
    e.pick.id = std::move(id);
    e.pick.target = target;
    return e;
}

// Cuts the messages down to their kinds, so that one comparison checks how many there were, which
// they were and in what order.
std::vector<ScreenMessage::Kind> kinds(const std::vector<ScreenMessage>& screens) {
    std::vector<ScreenMessage::Kind> out;
    for (const ScreenMessage& m : screens) out.push_back(m.kind);
    return out;
}

// Places count within the battle, which can differ from the party's: a member without a hero row
// is left out, and those behind it move up.
constexpr rpg::FighterRef hero0{rpg::Side::Hero, 0};
constexpr rpg::FighterRef enemy0{rpg::Side::Enemy, 0};
using K = ScreenMessage::Kind;

// Everything checked here happens inside start_battle, with no step in between: the phase, the
// party, the freeze, the Open message and the event.
TEST(KitRpgBattles, StartFreezesOpensAndRaisesBattleStarted) {
    BattleWorld b;
    // The options are the defeat rule, here empty so that the setting decides, and whether fleeing
    // is allowed.
    ASSERT_TRUE(b.start("golem", {"", false}));
    const kit_rpg::PlayerBattle* pb = b.battle();
    ASSERT_NE(pb, nullptr);
    EXPECT_TRUE(std::holds_alternative<phase::Picking>(pb->phase));
    EXPECT_EQ(pb->battle.round, 1u);
    EXPECT_FALSE(pb->can_flee);
    ASSERT_EQ(pb->battle.heroes.size(), 1u);
    // No party was set up beforehand and the settings name none, so start makes one from fox
    // alone, the first hero row.
    EXPECT_EQ(pb->battle.heroes[0].id, "fox");
    EXPECT_EQ(b.state().parties.at(b.player).size(), 1u);
    EXPECT_TRUE(world::is_frozen(b.w.world, b.player));
    const auto screens = b.take_screens();
    ASSERT_EQ(kinds(screens), (std::vector<K>{K::Open}));
    EXPECT_TRUE(screens[0].view.choosing);
    EXPECT_FALSE(screens[0].view.can_flee);
    EXPECT_FALSE(screens[0].fast);
    EXPECT_EQ(b.named("rpg.BattleStarted"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::string("golem")}}));
}

TEST(KitRpgBattles, StartRefusals) {
    {
        BattleWorld b;
        ASSERT_TRUE(b.start("golem"));
        // A copy, since battle() points at live state and comparing that with itself would prove
        // nothing. The refused second start must leave the running battle exactly as it was.
        const rpg::Battle first = b.battle()->battle;
        EXPECT_EQ(b.start("slimes").error(), "already in a battle");
        EXPECT_EQ(b.battle()->battle, first);
    }
    {
        BattleWorld b;
        EXPECT_EQ(b.start("dragons").error(), "no troop \"dragons\"");
        EXPECT_EQ(b.battle(), nullptr);
        EXPECT_FALSE(world::is_frozen(b.w.world, b.player));
        // The party made for the attempt stays.
        EXPECT_EQ(b.state().parties.at(b.player).size(), 1u);
        EXPECT_TRUE(b.named("rpg.BattleStarted").empty());
    }
    {
        BattleWorld b;
        // The four numbers are xp, hp, mp and level, so this fox has 0 HP. Having a member is not
        // enough to start: at least one must be standing.
        b.state().parties[b.player] = {rpg::PartyMember{"fox", "", "", "", 0, 0, 0, 1}};
        EXPECT_EQ(b.start("golem").error(), "no hero is standing");
        EXPECT_EQ(b.battle(), nullptr);
    }
}

// The order in start_party is the order in battle, so owl becomes hero 0 although fox has the
// earlier row.
TEST(KitRpgBattles, StartPartyAndFastSpeedFollowTheSettings) {
    BattleWorld b("start_party = [\"owl\", \"fox\"]\nbattle_speed = \"fast\"\n");
    ASSERT_TRUE(b.start("golem"));
    ASSERT_EQ(b.battle()->battle.heroes.size(), 2u);
    EXPECT_EQ(b.battle()->battle.heroes[0].id, "owl");
    EXPECT_TRUE(b.take_screens().at(0).fast);
}

TEST(KitRpgBattles, ARoundResolvesInTheTickItsPicksArrive) {
    BattleWorld b;
    ASSERT_TRUE(b.start("golem"));
    b.take_screens();
    b.picks(1, {attack(0)});
    // Complete picks only move the phase to Ready. The round itself is played by the next step, so
    // the reply never resolves anything on its own.
    EXPECT_TRUE(std::holds_alternative<phase::Ready>(b.battle()->phase));
    b.step();
    EXPECT_TRUE(std::holds_alternative<phase::Picking>(b.battle()->phase));
    EXPECT_EQ(b.battle()->battle.round, 2u);
    EXPECT_TRUE(b.battle()->beats.empty());
    const auto screens = b.take_screens();
    // The whole round reaches the screen as one Play message, from RoundStart to RoundEnd, and the
    // stored beats are empty once it is queued. Its view already shows the state after the round,
    // ready for new picks.
    ASSERT_EQ(kinds(screens), (std::vector<K>{K::Play}));
    EXPECT_EQ(screens[0].events.front().kind, rpg::BattleEvent::Kind::RoundStart);
    EXPECT_EQ(screens[0].events.back().kind, rpg::BattleEvent::Kind::RoundEnd);
    EXPECT_TRUE(screens[0].view.choosing);
    // The event carries the number of the round that finished, 1, while the battle's own counter
    // already stands at 2.
    EXPECT_EQ(b.named("rpg.RoundEnded"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::integer(1)}}));
}

TEST(KitRpgBattles, StaleOrIncompletePicksResendOpenOncePerTick) {
    BattleWorld b("start_party = [\"fox\", \"owl\"]\n");
    ASSERT_TRUE(b.start("golem"));
    b.take_screens();
    const rpg::Battle before = b.battle()->battle;
    struct Case {
        const char* what;
        std::uint32_t round;
        std::vector<kit_rpg::PickEntry> picks;
    };
    // The party has heroes 0 and 1 and the troop has enemy 0 alone, so hero 5 and enemy 9 do not
    // exist. Both cases still send two entries, so the number of picks is not what gets them
    // refused.
    kit_rpg::PickEntry no_hero = attack(5);
    kit_rpg::PickEntry bad_enemy = attack(1, 9);
    for (const Case& c : std::vector<Case>{{"another round", 2, {attack(0), attack(1)}},
                                           {"one hero left", 1, {attack(0)}},
                                           {"no such hero", 1, {attack(0), no_hero}},
                                           {"a refused pick", 1, {attack(0), bad_enemy}}}) {
        // The same bad reply goes in twice within one tick and must bring a single Open, so a
        // screen that keeps sending cannot fill the queue. The step at the end of the loop lets
        // the next case have its own Open.
        b.picks(c.round, c.picks);
        b.picks(c.round, c.picks);
        EXPECT_EQ(b.battle()->battle, before) << c.what;
        EXPECT_TRUE(std::holds_alternative<phase::Picking>(b.battle()->phase)) << c.what;
        const auto screens = b.take_screens();
        ASSERT_EQ(kinds(screens), (std::vector<K>{K::Open})) << c.what;
        EXPECT_EQ(screens[0].view.round, 1u);
        b.step();
    }
    // Unreadable replies, other kits' replies and Done while picking change nothing.
    b.reply({kit_rpg::ScreenAnswer::Kind::Done, 0, {}});
    // The same Done answer under another kit's name, which the rpg kit must ignore. The reply
    // after it has the right name, but its list stops after the first word, so it cannot be read
    // as an answer.
    kit_rpg::battle_reply(
        b.w.world, b.player,
        dravo::net::ui_reply::KitReply{
            "2d", kit_rpg::encode_screen_answer({kit_rpg::ScreenAnswer::Kind::Done, 0, {}})});
    kit_rpg::battle_reply(b.w.world, b.player,
                          dravo::net::ui_reply::KitReply{"rpg", {Value::string("Round")}});
    EXPECT_EQ(b.battle()->battle, before);
    // A step has run since the last resend, so an Open would be allowed here. The empty queue
    // therefore means these replies asked for none.
    EXPECT_TRUE(b.take_screens().empty());
}

TEST(KitRpgBattles, ASkillHookStopsTheRoundUntilTheNextTick) {
    // Also where the next tick wraps the counter around.
    for (const std::uint32_t tick : {100u, 0xffffffffu}) {
        BattleWorld b;
        b.w.world.tick = tick;
        ASSERT_TRUE(b.start("golem"));
        b.take_screens();
        b.picks(1, {pick_of(rpg::Pick::Kind::Skill, "spark", {rpg::PickTarget::Kind::Enemy, 0})});
        b.step();
        ASSERT_TRUE(std::holds_alternative<phase::Waiting>(b.battle()->phase));
        // What has happened so far is kept in beats and not shown, so the player later sees one
        // unbroken round and not a fragment that ends at the hook.
        EXPECT_FALSE(b.battle()->beats.empty());
        EXPECT_TRUE(b.take_screens().empty());
        ValueList targets{Value::string("enemy:0")};
        // Fighters are named to scripts as text, side and place, so "hero:0" is the caster and the
        // list holds the targets. The hook's name comes from the skill's row.
        EXPECT_EQ(b.named("rpg.SkillHook"),
                  (std::vector<ValueList>{{Value::entity(b.player), Value::string("spark"),
                                           Value::string("on_spark"), Value::string("hero:0"),
                                           Value::list(targets)}}));
        EXPECT_TRUE(b.named("rpg.RoundEnded").empty());
        // No script answers; the round goes on one tick later.
        b.step();
        EXPECT_TRUE(std::holds_alternative<phase::Picking>(b.battle()->phase));
        const auto screens = b.take_screens();
        ASSERT_EQ(kinds(screens), (std::vector<K>{K::Play}));
        // The message starts at RoundStart although that was produced a tick earlier: the beats
        // held back during the wait are joined with the rest.
        EXPECT_EQ(screens[0].events.front().kind, rpg::BattleEvent::Kind::RoundStart);
        EXPECT_EQ(b.named("rpg.RoundEnded").size(), 1u);
    }
}

TEST(KitRpgBattles, AWatchedEnemysTurnStopsTheRound) {
    BattleWorld b;
    // Enemies are watched by id, not by place, and the list is filled before the battle starts.
    // The enemy's place in the battle, 0, appears in the event.
    b.state().watched_enemies.push_back("golem");
    ASSERT_TRUE(b.start("golem"));
    b.take_screens();
    b.picks(1, {pick_of(rpg::Pick::Kind::Defend)});
    b.step();
    ASSERT_TRUE(std::holds_alternative<phase::Waiting>(b.battle()->phase));
    EXPECT_EQ(b.named("rpg.EnemyTurn"),
              (std::vector<ValueList>{
                  {Value::entity(b.player), Value::integer(0), Value::string("golem")}}));
    b.step();
    EXPECT_TRUE(std::holds_alternative<phase::Picking>(b.battle()->phase));
    EXPECT_EQ(kinds(b.take_screens()), (std::vector<K>{K::Play}));
    // Still one event after the second step: on resuming, the round carries on with the golem's
    // turn and does not announce it again, which would make it wait once more.
    EXPECT_EQ(b.named("rpg.EnemyTurn").size(), 1u);
    EXPECT_EQ(b.named("rpg.RoundEnded").size(), 1u);
}

TEST(KitRpgBattles, AScriptEffectWhilePickingPlaysWithoutRoundEnded) {
    BattleWorld b;
    ASSERT_TRUE(b.start("golem"));
    b.take_screens();
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    b.step();
    const auto screens = b.take_screens();
    // An effect between rounds is played on its own, with Damage as the first event and no
    // RoundStart before it. The golem goes from 99999 to 99994, and round 1 still waits for its
    // picks.
    ASSERT_EQ(kinds(screens), (std::vector<K>{K::Play}));
    EXPECT_EQ(screens[0].events.at(0).kind, rpg::BattleEvent::Kind::Damage);
    EXPECT_EQ(screens[0].view.enemies.at(0).hp, 99994);
    EXPECT_TRUE(b.named("rpg.RoundEnded").empty());
    EXPECT_TRUE(std::holds_alternative<phase::Picking>(b.battle()->phase));
}

// A sleeping hero cannot pick, so waiting for a reply would hold the battle for good. The first
// step finds this and sets the phase to Ready; the second plays round 1, just as if picks had come
// in.
TEST(KitRpgBattles, WithNoHeroAbleToPickTheRoundRunsByItself) {
    BattleWorld b;
    ASSERT_TRUE(b.start("golem"));
    rpg::ScriptCommand sleep;
    sleep.kind = rpg::ScriptCommand::Kind::Status;
    sleep.target = hero0;
    sleep.text = "sleep";
    sleep.turns = 3;
    ASSERT_TRUE(kit_rpg::apply_battle_effect(b.w.world, b.player, sleep));
    b.step();
    EXPECT_TRUE(std::holds_alternative<phase::Ready>(b.battle()->phase));
    EXPECT_TRUE(b.named("rpg.RoundEnded").empty());
    b.step();
    EXPECT_EQ(b.battle()->battle.round, 2u);
    EXPECT_EQ(b.named("rpg.RoundEnded"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::integer(1)}}));
}

TEST(KitRpgBattles, AWonBattlePaysAndTheCardClosesOnDone) {
    BattleWorld b;
    ASSERT_TRUE(b.start("slimes"));
    b.take_screens();
    // Fox is faster and the slime has 1 HP, so a single attack ends the battle in the first step,
    // and that same step settles it.
    b.picks(1, {attack(0)});
    b.step();
    const kit_rpg::PlayerBattle* pb = b.battle();
    ASSERT_NE(pb, nullptr);
    ASSERT_TRUE(std::holds_alternative<phase::Over>(pb->phase));
    // A reference into the player's battle. It must not be read after done(), which removes the
    // battle.
    const kit_rpg::BattleEnd& end = std::get<phase::Over>(pb->phase).end;
    EXPECT_EQ(end.outcome, "won");
    EXPECT_EQ(end.xp, 100);
    EXPECT_EQ(end.gold, 7);
    // The rock found no room only when the bag is full; here both kinds are taken.
    EXPECT_EQ(end.drops,
              (std::vector<std::pair<std::string, std::int64_t>>{{"Gel", 2}, {"Rock", 1}}));
    ASSERT_FALSE(end.level_ups.empty());
    EXPECT_EQ(end.level_ups[0].hero, "Fox");
    EXPECT_EQ(end.level_ups[0].level, 2u);
    EXPECT_EQ(b.coins(), 7);
    EXPECT_EQ(b.held("gel"), 2);
    const auto& fox = b.state().parties.at(b.player).at(0);
    EXPECT_EQ(fox.xp, 100);
    // 100 xp may be worth more than one level. The card's lines start at level 2 and the last one
    // must match the level stored in the party, with one LevelUp event for each line.
    EXPECT_EQ(fox.level, end.level_ups.back().level);
    EXPECT_EQ(b.named("rpg.LevelUp").size(), end.level_ups.size());
    EXPECT_EQ(b.named("rpg.LevelUp").at(0),
              (ValueList{Value::entity(b.player), Value::string("fox"), Value::integer(2)}));
    // The battle was decided before the round could finish, so a win does not count as an ended
    // round.
    EXPECT_TRUE(b.named("rpg.RoundEnded").empty());
    // Play comes before End, so the screen shows the last blow before the results card covers it.
    EXPECT_EQ(kinds(b.take_screens()), (std::vector<K>{K::Play, K::End}));
    EXPECT_TRUE(world::is_frozen(b.w.world, b.player));
    // Another tick neither repeats the card nor closes it. Rewards are already paid, but the
    // player stays frozen and BattleEnded is held until Done arrives.
    b.step();
    EXPECT_TRUE(b.take_screens().empty());
    EXPECT_TRUE(b.named("rpg.BattleEnded").empty());

    b.done();
    EXPECT_EQ(b.battle(), nullptr);
    EXPECT_EQ(b.state().last_outcomes.at(b.player), "won");
    EXPECT_FALSE(world::is_frozen(b.w.world, b.player));
    EXPECT_EQ(kinds(b.take_screens()), (std::vector<K>{K::Close}));
    EXPECT_EQ(b.named("rpg.BattleEnded"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::string("won")}}));
    // The battle is gone, so a second Done finds nothing to close and must not raise BattleEnded
    // again.
    b.done();
    EXPECT_EQ(b.named("rpg.BattleEnded").size(), 1u);
}

TEST(KitRpgBattles, DropLinesCountWhatTheBagTook) {
    // The bag has one slot, and 998 gels already sit in it. Of the two dropped gels only one fits,
    // giving 999, and the rock has no slot left, so the card says Gel 1 and leaves the rock out.
    BattleWorld b("[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 1\n");
    b.give("gel", 998);
    ASSERT_EQ(b.held("gel"), 998);
    ASSERT_TRUE(b.start("slimes"));
    // The blow from the script decides the battle outside any round. The next step settles it in
    // the same way as a win by attack.
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    b.step();
    ASSERT_TRUE(std::holds_alternative<phase::Over>(b.battle()->phase));
    EXPECT_EQ(std::get<phase::Over>(b.battle()->phase).end.drops,
              (std::vector<std::pair<std::string, std::int64_t>>{{"Gel", 1}}));
    EXPECT_EQ(b.held("gel"), 999);
}

TEST(KitRpgBattles, VitalsGoBackByHeroIdAndFallenHeroesGainNothing) {
    BattleWorld b;
    // The first member's hero row is gone: the battle has fox alone, as its hero 0.
    b.state().parties[b.player] = {rpg::PartyMember{"ghost", "", "", "", 0, 5, 1, 1},
                                   rpg::PartyMember{"fox", "", "", "", 0, 50, 10, 1},
                                   rpg::PartyMember{"owl", "", "", "", 0, 0, 0, 1}};
    ASSERT_TRUE(b.start("slimes"));
    // Three members but two heroes: ghost has no row and is left out, so fox, party place 1, is
    // hero 0 and owl is hero 1. Writing HP back by place would give fox's value to ghost, so
    // members are matched by id.
    ASSERT_EQ(b.battle()->battle.heroes.size(), 2u);
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, hero0, 8));
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    b.step();
    ASSERT_TRUE(std::holds_alternative<phase::Over>(b.battle()->phase));
    const rpg::Party& party = b.state().parties.at(b.player);
    // The member without a row keeps its own HP; standing, it gains the xp all the same.
    EXPECT_EQ(party[0].hp, 5);
    EXPECT_EQ(party[0].xp, 100);
    // The xp is not shared out: each standing member gets the full 100.
    EXPECT_EQ(party[1].xp, 100);
    // 42 after the blow, raised by the level-ups' growth.
    EXPECT_GT(party[1].hp, 42);
    // Owl came in with 0 HP and never stood, so the win neither revives it nor gives it xp.
    EXPECT_EQ(party[2].hp, 0);
    EXPECT_EQ(party[2].xp, 0);
}

TEST(KitRpgBattles, AFledBattleTakesTheUsedItemsAndPaysNothing) {
    BattleWorld b;
    b.give("potion", 3);
    ASSERT_TRUE(b.start("golem"));
    b.picks(1, {pick_of(rpg::Pick::Kind::Item, "potion", {rpg::PickTarget::Kind::Hero, 0})});
    b.step();
    // Allows for flee tries that fail, each of which uses up a round. The golem does no harm, so
    // fox lives through them, and the limit of 20 keeps the test from running forever. The round
    // is read from the battle every time, since a stale number would be refused.
    for (int round = 2; round < 20 && !b.battle()->battle.outcome; ++round) {
        b.picks(b.battle()->battle.round, {pick_of(rpg::Pick::Kind::Flee)});
        b.step();
    }
    ASSERT_TRUE(std::holds_alternative<phase::Over>(b.battle()->phase));
    const kit_rpg::BattleEnd& end = std::get<phase::Over>(b.battle()->phase).end;
    EXPECT_EQ(end, (kit_rpg::BattleEnd{"fled", 0, 0, {}, {}, ""}));
    // One potion was drunk in round 1, so 3 becomes 2: fleeing gives no rewards but does not give
    // back what was used.
    EXPECT_EQ(b.held("potion"), 2);
    EXPECT_EQ(b.coins(), 0);
    EXPECT_EQ(b.state().parties.at(b.player).at(0).xp, 0);
}

// The option given at start wins over the defeat setting when it is "inn" or "continue". Empty or
// any other text falls back to the setting, and the last case, with no defeat setting at all, ends
// at the inn.
TEST(KitRpgBattles, ALostBattleHealsAndFollowsItsDefeatRule) {
    struct Case {
        const char* settings;
        const char* on_defeat;
        std::int64_t coins_after, card_gold;
        const char* note;
    };
    for (const Case& c :
         std::vector<Case>{{"defeat = \"inn\"\n", "continue", 15, 0, ""},
                           {"defeat = \"inn\"\n", "", 8, -7, "You wake at the inn."},
                           {"defeat = \"continue\"\n", "", 15, 0, ""},
                           {"defeat = \"continue\"\n", "inn", 8, -7, "You wake at the inn."},
                           {"defeat = \"continue\"\n", "nonsense", 15, 0, ""},
                           {"defeat_gold_loss = 0.0\n", "", 15, 0, "You wake at the inn."}}) {
        BattleWorld b(c.settings);
        b.add_coins(15);
        ASSERT_TRUE(b.start("ogre", {c.on_defeat, true}));
        b.picks(1, {attack(0)});
        b.step();
        ASSERT_TRUE(std::holds_alternative<phase::Over>(b.battle()->phase)) << c.on_defeat;
        const kit_rpg::BattleEnd& end = std::get<phase::Over>(b.battle()->phase).end;
        EXPECT_EQ(end.outcome, "lost");
        EXPECT_EQ(end.gold, c.card_gold) << c.settings << c.on_defeat;
        EXPECT_EQ(end.note, c.note) << c.settings << c.on_defeat;
        EXPECT_EQ(b.coins(), c.coins_after) << c.settings << c.on_defeat;
        // Fox was felled by the ogre, yet HP and MP are back to the row's 50 and 10 under either
        // rule, so the player can go straight into another battle.
        EXPECT_EQ(b.state().parties.at(b.player).at(0).hp, 50);
        EXPECT_EQ(b.state().parties.at(b.player).at(0).mp, 10);
    }
}

TEST(KitRpgBattles, AnInnDefeatMovesToTheScriptsInnWithoutMaps) {
    BattleWorld b;
    b.state().inn_positions[b.player] = schema::Vec3{3, 1, 4};
    ASSERT_TRUE(b.start("ogre"));
    b.picks(1, {attack(0)});
    b.step();
    // The move belongs to settling: the player is already at the inn while the results card is
    // still open, before any Done.
    EXPECT_EQ(b.w.values(b.player, "Transform").at(0), Value::vec3(3, 1, 4));

    // Without an inn the player stays where it stands (it may settle on the ground).
    BattleWorld nowhere;
    ASSERT_TRUE(nowhere.start("ogre"));
    nowhere.picks(1, {attack(0)});
    nowhere.step();
    EXPECT_EQ(std::get<phase::Over>(nowhere.battle()->phase).end.note, "You wake at the inn.");
    const ValueList transform = nowhere.w.values(nowhere.player, "Transform");
    const schema::Vec3* at = transform.at(0).as_vec3();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::pair(at->x, at->z), std::pair(-50.0f, -50.0f));
}

TEST(KitRpgBattles, AnInnDefeatOnMapsTravelsToTheRecordsInnElseTheStart) {
    const char* const town = R"({"size": [6, 5], "tileset_refs": ["images/t.png"]})";
    for (const bool has_inn : {true, false}) {
        BattleWorld b("start_map = \"town\"\nstart_tile = [1, 1]\n",
                      {testing::json_file("town", town)});
        // Tile (2, 2) is neither the inn at (4, 3) nor the start at (1, 1), so each outcome proves
        // that the player really moved. An empty answer from run_travel means it worked.
        ASSERT_EQ(kit_rpg::run_travel(b.w.world, b.key, "town", 2, 2, 0), std::nullopt);
        if (has_inn) b.state().records[b.player].inn = kit_rpg::MapPlace{"town", 4, 3};
        ASSERT_TRUE(b.start("ogre"));
        b.picks(1, {attack(0)});
        b.step();
        const auto tile = kit_rpg::player_map_tile(b.w.world, b.player);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->map, "town");
        EXPECT_EQ(std::pair(tile->x, tile->y), has_inn ? std::pair(4, 3) : std::pair(1, 1));
    }
}

TEST(KitRpgBattles, LeavingMidRoundFleesAndTakesTheUsedItems) {
    BattleWorld b;
    b.give("potion", 3);
    ASSERT_TRUE(b.start("golem"));
    b.state().parties.at(b.player);
    b.picks(1, {pick_of(rpg::Pick::Kind::Item, "potion", {rpg::PickTarget::Kind::Hero, 0})});
    b.step();
    // Calls the kit's leave function directly. A running battle ends as "fled" without waiting for
    // a card or a Done; the used potion is taken from the bag, and the battle and the party are
    // removed.
    kit_rpg::rpg_player_left(b.w.world, b.player);
    EXPECT_EQ(b.held("potion"), 2);
    EXPECT_EQ(b.battle(), nullptr);
    EXPECT_FALSE(b.state().parties.contains(b.player));
    EXPECT_EQ(b.named("rpg.BattleEnded"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::string("fled")}}));
}

TEST(KitRpgBattles, LeavingWithADecidedBattleSettlesIt) {
    // Decided by a script and not yet settled; then on the results card.
    for (const bool settled : {false, true}) {
        BattleWorld b;
        ASSERT_TRUE(b.start("slimes"));
        EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
        if (settled) b.step();
        // Unsettled, the leave has to pay out itself; settled, the step has already done so and it
        // must not pay again. Both ways give 7 coins and 2 gels, not 14 and 4, and a single
        // BattleEnded.
        kit_rpg::rpg_player_left(b.w.world, b.player);
        EXPECT_EQ(b.coins(), 7) << settled;
        EXPECT_EQ(b.held("gel"), 2) << settled;
        EXPECT_EQ(b.battle(), nullptr);
        EXPECT_EQ(b.named("rpg.BattleEnded"),
                  (std::vector<ValueList>{{Value::entity(b.player), Value::string("won")}}))
            << settled;
    }
}

TEST(KitRpgBattles, TheRealLeaveRunsTheHook) {
    BattleWorld b;
    // Leave hooks run in reverse block order: the battle pays out before the save block takes
    // the leaving player's last snapshot.
    std::vector<std::string> names;
    for (const auto& block : b.w.world.blocks) names.push_back(block.descriptor.name);
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
    ASSERT_NE(at("save"), names.end());
    // A later place in the list means an earlier turn on leaving, so moving rpg before save would
    // let the snapshot miss what the battle settles.
    EXPECT_GT(at("rpg"), at("save"));
    ASSERT_TRUE(b.start("golem"));
    // Leaves through the world itself, by the player's key, so this fails if the kit's function is
    // not hooked up even though the direct calls above pass.
    world::leave_player(b.w.world, b.key);
    EXPECT_EQ(b.battle(), nullptr);
    EXPECT_EQ(b.named("rpg.BattleEnded"),
              (std::vector<ValueList>{{Value::entity(b.player), Value::string("fled")}}));
}

TEST(KitRpgBattles, TheScreenOfAPlayer) {
    BattleWorld b;
    // With neither a battle nor a dialog there is no screen to show.
    EXPECT_EQ(kit_rpg::battle_screen_of(b.w.world, b.player), std::nullopt);
    dravo::net::ui::MenuDto menu;
    menu.menu = static_cast<std::uint32_t>(kit_rpg::kit_menu_owner);
    // The dialog stays set for the rest of the test, so the answers below also show that a
    // battle's screen comes before an open dialog.
    b.state().running[b.player].dialog = menu;
    EXPECT_EQ(kit_rpg::battle_screen_of(b.w.world, b.player),
              (dravo::net::UiMessageDto{dravo::net::ui::kind::Open{menu}}));
    ASSERT_TRUE(b.start("slimes"));
    const auto open = kit_rpg::battle_screen_of(b.w.world, b.player);
    ASSERT_TRUE(open);
    const auto* view = std::get_if<dravo::net::ui::kind::KitView>(&*open);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name, "rpg");
    EXPECT_EQ(kit_rpg::read_screen_message(view->values)->kind, K::Open);
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    b.step();
    // The same question gives End and not Open once the step has settled the battle, so the answer
    // follows the phase.
    const auto end = kit_rpg::battle_screen_of(b.w.world, b.player);
    const auto message =
        kit_rpg::read_screen_message(std::get<dravo::net::ui::kind::KitView>(*end).values);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, K::End);
    EXPECT_EQ(message->end.outcome, "won");
}

TEST(KitRpgBattles, EffectsNeedARunningUndecidedBattle) {
    BattleWorld b;
    EXPECT_FALSE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    // The refused effect must not leave an empty kit state behind, which is checked through the
    // read-only kit_state.
    EXPECT_EQ(kit_rpg::kit_state(b.w.world), nullptr);
    ASSERT_TRUE(b.start("slimes"));
    EXPECT_TRUE(b.effect(rpg::ScriptCommand::Kind::Damage, enemy0, 5));
    const rpg::Battle decided = b.battle()->battle;
    // The slime is already down and the outcome stands, although no step has settled it yet. A
    // late blow on the hero is refused and must not alter the decided battle.
    EXPECT_FALSE(b.effect(rpg::ScriptCommand::Kind::Damage, hero0, 5));
    EXPECT_EQ(b.battle()->battle, decided);
}

}  // namespace
}  // namespace morva::blocks
