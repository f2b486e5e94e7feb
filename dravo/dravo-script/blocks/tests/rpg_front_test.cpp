// The rpg block's front from script runs: what each member hands the block's functions (names,
// defaults, options), the battle moments by name, skill hits and enemy turns as moment objects,
// commands by name, and the block's functions before the kit gives them natives.

#include <gtest/gtest.h>

#include "dravo/dravo-script/blocks/fronts.h"
#include "dravo/dravo-script/load/typedefs.h"
#include "dravo/dravo-script/tests/front_fixture.h"
#include "morva/morva-blocks/blocks/rpg/rpg_block.h"

namespace dravo::script {
namespace {

using morva::schema::Value;
using morva::schema::ValueList;
using testing::FrontFixture;

// Builds the list value that stands for a list of names in answers and events; no items give an
// empty list, not nil.
Value texts(std::initializer_list<const char*> items) {
    ValueList list;
    for (const char* item : items) list.push_back(Value::string(item));
    return Value::list(std::move(list));
}

// The calls without the party menu's check of the block's UI switch.
std::vector<std::string> without_ui_switch(std::vector<std::string> calls) {
    // Only an exact "ui()" is dropped, and the other calls keep their order. The list is taken by
    // value, so the fixture's record stays whole.
    std::erase(calls, "ui()");
    return calls;
}

TEST(RpgFront, EachMemberHandsTheBlockItsArgumentsWithTheDefaultsFilledIn) {
    // One script run against a recording block: answers holds the results to give, keyed by the
    // block's own function names (start_battle, not startBattle), calls what the front has to
    // send, and log what the script sees. A function without an answer is still recorded.
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::pair<std::string, Value>> answers;
        std::vector<std::string> calls;
        std::vector<std::string> log;
    };
    // Arguments left out are filled in before the block is called: travel sends "" for the
    // direction, startBattle sends true and "". Switches differ on values that are not booleans:
    // can_flee = 0 and setFlag's 0 count as true, as 0 does in Luau, but heal's last argument
    // counts only when it is true itself, so 1 sends false. Options that are no table are refused
    // by the front, which is why "fast" leaves no call. In the last case the bad handlers are
    // refused before anything is sent.
    const std::vector<Case> cases = {
        {"travel and places",
         R"(local r = require("@blocks/rpg")
            r.travel(nil, "town", 3, 4) r.travel(nil, "town", -2, 0, "up")
            log(r.mapOf(nil), r.map_of == r.mapOf, r.tile_of == r.tileOf, r.tileOf(nil)[2]))",
         {{"map_of", Value::string("town")},
          {"tile_of", Value::list({Value::integer(-1), Value::integer(-1)})}},
         {"travel(nil, \"town\", 3, 4, \"\")", "travel(nil, \"town\", -2, 0, \"up\")",
          "map_of(nil)", "tile_of(nil)"},
         {"main: town true true -1"}},
        {"battles",
         R"(local r = require("@blocks/rpg")
            log(r.startBattle(nil, "slimes"))
            r.startBattle(nil, "boss", {can_flee = false, on_defeat = "continue"})
            r.startBattle(nil, "bats", {can_flee = 0})
            log(pcall(r.startBattle, nil, "bats", "fast"))
            r.heal(nil, "hero:0", 5) r.heal(nil, "hero:1", 6, true) r.heal(nil, "hero:1", 7, 1)
            r.damage(nil, "enemy:1", 9) r.status(nil, "enemy:0", "poison", 0) r.say(nil, "Run!")
            log(r.inBattle(nil)))",
         {{"start_battle", Value::boolean(true)}, {"in_battle", Value::boolean(false)}},
         {"start_battle(nil, \"slimes\", true, \"\")",
          "start_battle(nil, \"boss\", false, \"continue\")",
          "start_battle(nil, \"bats\", true, \"\")", "battle_heal(nil, \"hero:0\", 5, false)",
          "battle_heal(nil, \"hero:1\", 6, true)", "battle_heal(nil, \"hero:1\", 7, false)",
          "battle_damage(nil, \"enemy:1\", 9)", "battle_status(nil, \"enemy:0\", \"poison\", 0)",
          "battle_text(nil, \"Run!\")", "in_battle(nil)"},
         {"main: true", "main: false Rpg.startBattle: the options must be a table", "main: false"}},
        {"flags and numbers",
         R"(local r = require("@blocks/rpg")
            r.setFlag(nil, "met") r.setFlag(nil, "met", false) r.setFlag(nil, "met", 0)
            r.setVar(nil, "gold", 5)
            log(r.flag(nil, "met"), r.var(nil, "gold")))",
         {{"flag", Value::boolean(true)}, {"var", Value::integer(5)}},
         {"set_flag(nil, \"met\", true)", "set_flag(nil, \"met\", false)",
          "set_flag(nil, \"met\", true)", "set_var(nil, \"gold\", 5)", "flag(nil, \"met\")",
          "var(nil, \"gold\")"},
         {"main: true 5"}},
        {"party and items",
         R"(local r = require("@blocks/rpg")
            log(#r.party(nil), r.heroStats(nil, "ann")[2], r.itemName("potion"))
            r.recruit(nil, "cid") r.dismiss(nil, "cid") r.equipped(nil, "ann")
            r.heroSkills(nil, "ann") r.equip(nil, "ann", "axe") r.useItem(nil, "potion", "ann")
            r.wearable(nil, "weapon") r.fieldItems(nil) r.setInn(nil, Vector3.new(1, 2, 3)))",
         {{"party", texts({"ann", "cid"})},
          {"hero_stats", Value::list({Value::integer(3), Value::integer(40)})},
          {"item_name", Value::string("Potion")}},
         {"party(nil)", "hero_stats(nil, \"ann\")", "item_name(\"potion\")",
          "recruit(nil, \"cid\")", "dismiss(nil, \"cid\")", "equipped(nil, \"ann\")",
          "hero_skills(nil, \"ann\")", "equip(nil, \"ann\", \"axe\")",
          "use_item(nil, \"potion\", \"ann\")", "wearable(nil, \"weapon\")", "field_items(nil)",
          "set_inn(nil, (1 2 3))"},
         {"main: 2 40 Potion"}},
        {"bad handlers",
         R"(local r = require("@blocks/rpg")
            log(pcall(function() r.onBattle("begin", function() end) end))
            log(pcall(function() r.onBattle(7, function() end) end))
            log(pcall(function() r.onBattle("end", 5) end))
            log(pcall(function() r.onEnemyTurn("slime", nil) end))
            log(pcall(function() r.onCommand("goal", "x") end)))",
         {},
         {},
         {"main: false main:2: Rpg.onBattle: \"begin\" is not \"start\", \"round_end\" or \"end\"",
          "main: false main:3: Rpg.onBattle: \"7\" is not \"start\", \"round_end\" or \"end\"",
          "main: false main:4: invalid argument #2 to 'onBattle' (function expected, got number)",
          "main: false main:5: invalid argument #2 to 'onEnemyTurn' (function expected, got nil)",
          "main: false main:6: invalid argument #2 to 'onCommand' (function expected, got "
          "string)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither answers nor recorded calls carry over to the
        // next.
        FrontFixture f(morva::blocks::declare_rpg_block());
        // The answers have to be in place before the run, because the scripts call the block from
        // their top level.
        for (const auto& [name, value] : c.answers) f.record->answers.insert_or_assign(name, value);
        EXPECT_EQ(f.run(c.source), c.log);
        // Compared after the run and in order, so an extra, missing or swapped call fails the
        // case.
        EXPECT_EQ(without_ui_switch(f.record->calls), c.calls);
    }
}

// Registers handlers in one run, then delivers events in one step, and checks both what the
// handlers are given and what their methods send back to the block.
TEST(RpgFront, HandlersGetTheirMomentsAndOnlyTheEventsTheyAskFor) {
    FrontFixture f(morva::blocks::declare_rpg_block());
    // With true from these and false from enemy_act, the log shows that a method such as
    // hit:damage or turn:act returns the block's own answer instead of a fixed value.
    for (const char* name : {"battle_damage", "battle_heal", "battle_status", "battle_text"}) {
        f.record->answers.insert_or_assign(name, Value::boolean(true));
    }
    f.record->answers.insert_or_assign("enemy_act", Value::boolean(false));
    // Registering logs nothing, hence the empty list. Two handlers are given for "fire" to show
    // that a second one adds to the first and runs after it.
    EXPECT_EQ(f.run(R"(
        local r = require("@blocks/rpg")
        r.onBattle("start", function(p, troop) log("start", p, troop) end)
        r.onBattle("round_end", function(p, round) log("round", round) end)
        r.onBattle("end", function(p, outcome) log("end", outcome) end)
        r.onSkill("fire", function(hit)
            log("fire 1", hit.player, hit.skill, hit.hook, hit.user, hit.targets[1],
                hit:damage("enemy:0", 9), hit:status("enemy:0", "burn"))
        end)
        r.onSkill("fire", function(hit) log("fire 2", hit:heal("hero:1", 4, true)) end)
        r.onEnemyTurn("slime", function(turn)
            log("turn", turn.slot, turn.enemy, turn.target, turn:act("bite"),
                turn:act("spit", "hero:1"), turn:say("Grr"))
        end)
        r.onCommand("goal", function(p, args) log("goal", p, args.to, args.n, args.x) end)
        r.onEvent(function(p, map, event) log("event", map, event) end)
        r.onLoaded(function(p, notes) log("loaded", #notes) end)
        r.onLevelUp(function(p, hero, level) log("level", hero, level) end)
    )"),
              std::vector<std::string>{});
    // The engine hears of the watched enemy and of the scripted command's name.
    EXPECT_EQ(without_ui_switch(f.record->calls),
              (std::vector<std::string>{"watch_enemy(\"slime\")", "watch_command(\"goal\")"}));
    // Drops the calls made while registering, so the list compared at the end holds just what the
    // handlers sent.
    f.record->calls.clear();
    // The same player shows as "entity 1" in the script's log and as #1 in the recorded calls.
    const Value ada = Value::entity(1);
    // Twelve events give ten lines: the ice skill, the bat's turn and the "ending" command have no
    // handler and are passed over, and "fire" logs twice. The turn's target "enemy:2" is made from
    // its slot, 2. A command's names and values are paired by place: with names to and n and the
    // one value vault, args.to is "vault", args.n is empty text and args.x, which was not named,
    // is nil. The empty text is the double space in the goal line.
    EXPECT_EQ(
        f.step({
            {"rpg", "BattleStarted", {ada, Value::string("slimes")}},
            {"rpg", "RoundEnded", {ada, Value::integer(2)}},
            {"rpg", "BattleEnded", {ada, Value::string("won")}},
            {"rpg",
             "SkillHook",
             {ada, Value::string("fire"), Value::string("burn"), Value::string("hero:0"),
              texts({"enemy:0"})}},
            {"rpg",
             "SkillHook",
             {ada, Value::string("ice"), Value::string(""), Value::string("hero:0"), texts({})}},
            {"rpg", "EnemyTurn", {ada, Value::integer(2), Value::string("slime")}},
            {"rpg", "EnemyTurn", {ada, Value::integer(0), Value::string("bat")}},
            {"rpg", "Command", {ada, Value::string("goal"), texts({"to", "n"}), texts({"vault"})}},
            {"rpg", "Command", {ada, Value::string("ending"), texts({}), texts({})}},
            {"rpg", "EventStarted", {ada, Value::string("town"), Value::string("elder")}},
            {"rpg", "AdventureLoaded", {ada, texts({"party changed"})}},
            {"rpg", "LevelUp", {ada, Value::string("ann"), Value::integer(4)}},
        }),
        (std::vector<std::string>{
            "main: start entity 1 slimes", "main: round 2", "main: end won",
            "main: fire 1 entity 1 fire burn hero:0 enemy:0 true true", "main: fire 2 true",
            "main: turn 2 slime enemy:2 false false true", "main: goal entity 1 vault  nil",
            "main: event town elder", "main: loaded 1", "main: level ann 4"}));
    // More defaults show here: a status without a length sends 3 and an act without a target sends
    // "". The list is compared unfiltered, so a check of the UI switch while events are handled
    // would fail the test.
    EXPECT_EQ(
        f.record->calls,
        (std::vector<std::string>{
            "battle_damage(#1, \"enemy:0\", 9)", "battle_status(#1, \"enemy:0\", \"burn\", 3)",
            "battle_heal(#1, \"hero:1\", 4, true)", "enemy_act(#1, 2, \"bite\", \"\")",
            "enemy_act(#1, 2, \"spit\", \"hero:1\")", "battle_text(#1, \"Grr\")"}));
}

TEST(RpgFront, WithoutNativesTheFunctionsFailAsUndeliveredOnesDoAndTheStubIsTheTypeFile) {
    // The plain host fixture is used because the front fixture would supply recording natives.
    testing::HostFixture f;
    // The world gets the rpg block's declaration with its default config and nothing that
    // implements its functions.
    auto made = morva::world::new_world(
        {}, {morva::world::block_config_defaults(morva::blocks::declare_rpg_block())}, nullptr);
    ASSERT_TRUE(made) << made.error().to_string();
    f.world = std::move(*made);
    f.sync();
    EXPECT_EQ(ui_module_blocks(f.world), std::vector<std::string>{});
    // Requiring the module and registering a handler work without natives; only a call to one of
    // the block's functions fails. The message names the block's function, so startBattle reports
    // rpg.start_battle.
    auto errors =
        load_scripts(f.host, std::vector<package::Script>{{package::Side::Server, "main", R"(
        local r = require("@blocks/rpg")
        r.onBattle("end", function() end)
        log(pcall(r.party, nil))
        log(pcall(r.startBattle, nil, "slimes"))
    )"}},
                     f.world);
    // Both failing calls are under pcall, so the script itself has to load without errors.
    EXPECT_FALSE(errors) << (errors ? errors->front().message : "");
    EXPECT_EQ(f.take_log(),
              (std::vector<std::string>{"main: false rpg.party has no native",
                                        "main: false rpg.start_battle has no native"}));

    // The world has one block, so one type file is expected, and its text has to be the front's
    // stub unchanged.
    auto files = block_module_typedefs(f.world);
    ASSERT_EQ(files.size(), 1u);
    auto front = block_front("rpg");
    // Checked first because the lines below read through the front.
    ASSERT_TRUE(front);
    EXPECT_EQ(files[0].second, front->stub);
    // The expected first line ends in CR LF, so the stub's line ends are pinned along with its
    // words; saving it with bare LF would fail here.
    EXPECT_TRUE(files[0].second.starts_with(
        "-- require(\"@blocks/rpg\"): the front's hand-written type stub (fronts).\r\n"));
    EXPECT_TRUE(front->source.starts_with("-- The rpg block's module"));
    // The module's source has to hold CR LF line ends as well.
    EXPECT_NE(front->source.find("\r\n"), std::string_view::npos);
}

}  // namespace
}  // namespace dravo::script
