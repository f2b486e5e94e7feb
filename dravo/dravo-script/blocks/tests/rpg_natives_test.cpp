// The rpg block's functions through the script host on a real world of a role-playing game
// (the kit installed the way a game installs it, one small map, a joined player): what each
// `@blocks/rpg` member answers and the exact errors its natives raise in the calling script,
// and the block's engine UI module, which runs once every function has a native.

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

// The script tests lean on these rows. "fox" is the hero a new player's party starts with, while
// "owl" has to be recruited. The slime's 999 hp outlasts the few points of damage the battle case
// deals, so the battle is still open for the calls that follow. "cap" has no name on purpose:
// itemName answers "Cap" for it, but gives back an id with no row, "ghost", unchanged.
const std::string tables = R"(
[[heroes]]
id = "fox"
equip = { weapon = "stick" }
[[heroes]]
id = "owl"
[[enemies]]
id = "slime"
hp = 999
atk = 0
[[troops]]
id = "slimes"
members = [{ enemy = "slime" }]
[[items]]
id = "stick"
name = "Stick"
kind = "weapon"
[[items]]
id = "cap"
kind = "armor"
[[items]]
id = "potion"
name = "Potion"
kind = "consumable"
heal = 5
field = true
)";

// A 5 x 4 map with a wall at (2, 0).
const char* const town = R"({"size": [5, 4], "tileset_refs": ["images/t.png"],
  "collision": [0,0,1,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0]})";

// Each instance builds its own world with one joined player, so nothing a script stores outlives
// the test or case that made it. `run` goes through the script host, while tests that need the
// stored state read `world` directly, using `player` as the key.
struct RpgScripts : testing::HostFixture {
    RpgScripts() {
        morva::blocks::testing::RpgWorld w({morva::blocks::testing::json_file("town", town)},
                                           tables);
        // Joining happens while the helper still owns the world. The id stays usable after the
        // move below because it names an entity in that world and is not a pointer into the
        // helper.
        player = w.join("ann").second;
        world = std::move(w.world);
        morva::world::run_block_systems(world, 0);
        sync();
    }
    morva::world::ScriptId player = 0;

    // Loads `body` as the server script "main" and returns what it logged, which is why each
    // expected line starts with "main: ". The two lines put in front give every body its `r` (the
    // block) and `p` (the first player), so a body must not count on being at the top of its
    // chunk.
    std::vector<std::string> run(const std::string& body) {
        const std::string source =
            "local r = require(\"@blocks/rpg\")\nlocal p = Players.all()[1]\n" + body;
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        // Reports only the first load error and doesn't stop the test: the log is still returned,
        // so the caller's comparison also shows how far the script got.
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
        return take_log();
    }
};

TEST(RpgNatives, EachMemberAnswersAndRaisesThroughTheRealNatives) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> log;
    };
    // Many lines change state and read it in one `log`, counting on arguments being evaluated left
    // to right: recruiting "owl" twice gives true, then false, and the party size read last is 2.
    // Refusals come in two kinds. A well-formed request that can't be met answers false, such as
    // equipping a cap the bag lacks or damaging "enemy:0" outside a battle. A malformed or unknown
    // name raises, such as "foe:0" or "bats", and pcall turns that into false plus the message. In
    // the numbers case 2.5 becomes 3 and -2.5 becomes -3, so halves round away from zero.
    const std::vector<Case> cases = {
        {"party",
         R"(log(r.party(p)[1], r.recruit(p, "owl"), r.recruit(p, "owl"), #r.party(p))
            log(r.dismiss(p, "owl"), r.dismiss(p, "fox"), #r.party(p))
            log(pcall(r.recruit, p, "bat"))
            log(pcall(r.party, nil))
            log(pcall(r.heroStats, p, "owl")))",
         {"main: fox true false 2", "main: true false 1", "main: false no [[heroes]] row \"bat\"",
          "main: false argument 0: expected a player entity",
          "main: false \"owl\" isn't in the party"}},
        {"heroes and the bag",
         R"(log(r.heroStats(p, "fox")[1], #r.heroStats(p, "fox"), r.equipped(p, "fox")[1], #r.heroSkills(p, "fox"))
            log(r.equip(p, "fox", "cap"), r.useItem(p, "potion", "fox"), #r.wearable(p, "armor"), #r.fieldItems(p))
            log(pcall(r.equip, p, "owl", "cap"))
            log(pcall(r.useItem, p, "potion", "owl"))
            log(r.itemName("potion"), r.itemName("cap"), r.itemName("ghost"), r.ui()))",
         {"main: 1 11 stick 0", "main: false false 0 0", "main: false \"owl\" isn't in the party",
          "main: false \"owl\" isn't in the party", "main: Potion Cap ghost true"}},
        {"travel and places",
         R"(log(r.mapOf(p), r.tileOf(p)[1], r.tileOf(p)[2])
            r.travel(p, "town", 3, 2, "left")
            log(r.mapOf(p), r.tileOf(p)[1], r.tileOf(p)[2])
            log(pcall(r.travel, p, "town", 1, 1, "Up"))
            log(pcall(r.travel, p, "town", 1, 1, "a\"b"))
            log(pcall(r.travel, p, "cave", 0, 0))
            log(pcall(r.travel, p, "town", 9, 9)))",
         {"main:  -1 -1", "main: town 3 2",
          R"(main: false facing "Up": expected "down", "up", "left" or "right")",
          R"(main: false facing "a\"b": expected "down", "up", "left" or "right")",
          "main: false travel: there is no map \"cave\"",
          "main: false travel: (9, 9) is off map \"town\" (5 x 4)"}},
        {"battles",
         R"(log(r.inBattle(p), r.damage(p, "enemy:0", 3), r.say(p, "Hi"))
            log(pcall(r.damage, p, "foe:0", 1))
            log(pcall(r.startBattle, p, "bats"))
            log(r.startBattle(p, "slimes", {can_flee = false}), r.startBattle(p, "slimes"), r.inBattle(p))
            log(r.damage(p, "enemy:0", 3), r.heal(p, "hero:0", 1), r.status(p, "enemy:0", "poison", 0), r.say(p, "Hi"))
            log(pcall(r.heal, p, "hero", 1)))",
         {"main: false false false", "main: false \"foe:0\" is not a fighter like \"enemy:0\"",
          "main: false no [[troops]] row \"bats\"", "main: true false true",
          "main: true true true true", "main: false \"hero\" is not a fighter like \"enemy:0\""}},
        {"inn, flags and numbers",
         R"(r.setInn(p, Vector3.new(1, 2, 3))
            log(pcall(r.setInn, p, 5))
            log(r.flag(p, "door"), r.var(p, "gold"))
            r.setFlag(p, "door") r.setVar(p, "gold", 12)
            log(r.flag(p, "door"), r.var(p, "gold"))
            r.setFlag(p, "door", false) r.setVar(p, "gold", 0)
            log(r.flag(p, "door"), r.var(p, "gold"))
            log(pcall(r.setFlag, p, "self"))
            log(pcall(r.setFlag, p, ""))
            log(pcall(r.setVar, p, "", 1)))",
         {"main: false rpg.set_inn: argument position: expected Vector3, got integer",
          "main: false 0", "main: true 12", "main: false 0",
          "main: false set_flag: \"self\" is not a flag name",
          "main: false set_flag: \"\" is not a flag name",
          "main: false set_var: a variable needs a name"}},
        {"numbers are stored whole",
         R"(for _, v in {2.5, -2.5, 0 / 0, 0.49999999999999994, 1e300, -math.huge, "7", true} do
                r.setVar(p, "n", v)
                log(r.var(p, "n"))
            end
            r.setVar(p, "n", 4) r.setVar(p, "n")
            log(r.var(p, "n")))",
         {"main: 3", "main: -3", "main: 0", "main: 0", "main: 1000000000", "main: -1000000000",
          "main: 0", "main: 0", "main: 0"}},
    };
    // A new fixture per case keeps a recruited hero, an open battle or a set flag from leaking
    // into the next one. The name is printed on failure because all cases share this one
    // assertion.
    for (const Case& c : cases) {
        RpgScripts f;
        EXPECT_EQ(f.run(c.body), c.log) << c.name;
    }
}

// The script logs only the defaults of an unset flag and variable, false and 0. Its writes are
// checked in the kit state instead, which shows what a script can't read back, such as the list of
// watched enemies.
TEST(RpgNatives, InnPositionsFlagsAndWatchedEnemiesLandInTheKitState) {
    RpgScripts f;
    EXPECT_EQ(f.run(R"(
        log(r.flag(p, "never"), r.var(p, "never"))
        r.setInn(p, Vector3.new(1, 2, 3))
        r.onEnemyTurn("slime", function() end)
        r.onEnemyTurn("slime", function() end)
        r.setVar(p, "steps", 3)
        r.setVar(p, "steps", 2.5)
    )"),
              (std::vector<std::string>{"main: false 0"}));
    // Points into `f.world`, so it is good only while the fixture lives. The assertion stops the
    // test before a null pointer is read.
    const auto* state = morva::kit_rpg::kit_state(f.world);
    ASSERT_NE(state, nullptr);
    // Two handlers were registered for "slime", yet the enemy is listed once.
    EXPECT_EQ(state->watched_enemies, std::vector<std::string>{"slime"});
    EXPECT_EQ(state->inn_positions.at(f.player), (morva::schema::Vec3{1, 2, 3}));
    // The last write was 2.5, which is stored as 3. Cutting off the fraction would have left 2
    // here.
    EXPECT_EQ(state->records.at(f.player).vars.at("steps"), 3);
}

TEST(RpgNatives, AnEnemyActIsRecordedOnlyInABattle) {
    RpgScripts f;
    using morva::schema::Value;
    // Calls the native by its name with no script in between, so a refusal comes back as an error
    // value to inspect and not as a raised script error. Only the target varies between calls.
    const auto act = [&](const char* target) {
        const morva::schema::ValueList args{Value::entity(f.player), Value::integer(0),
                                            Value::string("attack"), Value::string(target)};
        return morva::world::call_block_function(f.world, "rpg", "enemy_act", args);
    };
    EXPECT_EQ(act("hero:0"), Value::boolean(false));
    // There is still no battle at this point, so a malformed target is an error even where a
    // well-formed one would merely answer false.
    EXPECT_EQ(act("her0").error(), "\"her0\" is not a fighter like \"enemy:0\"");
    const morva::schema::ValueList start{Value::entity(f.player), Value::string("slimes"),
                                         Value::boolean(true), Value::string("")};
    // Has to succeed before the next act, since outside a battle an act answers false and records
    // nothing.
    ASSERT_EQ(morva::world::call_block_function(f.world, "rpg", "start_battle", start),
              Value::boolean(true));
    EXPECT_EQ(act(""), Value::boolean(true));
    const auto& orders = morva::kit_rpg::kit_state(f.world)->battles.at(f.player).battle.orders;
    // Guards the `at(0)` reads below, and shows that the two acts tried before the battle left no
    // order behind.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.at(0).skill, "attack");
    EXPECT_EQ(orders.at(0).target, std::nullopt);
}

TEST(RpgNatives, WithEveryFunctionBoundTheEngineUiModuleOfTheBlockRuns) {
    RpgScripts f;
    // Kept in a local so that `find` and `end` work on the same container.
    const auto live = ui_module_blocks(f.world);
    EXPECT_NE(std::ranges::find(live, "rpg"), live.end());
}

TEST(RpgNatives, TheTileOfAPlayerOnALaterCopyOfAMap) {
    RpgScripts f;
    morva::world::World& world = f.world;
    // Bo joins the world directly and without a `sync`, as this test runs no script and calls the
    // natives itself.
    const auto bo = morva::world::join_player_entity(world, "bo");
    ASSERT_TRUE(bo);
    using morva::schema::Value;
    // Ann takes copy 0 of the private town, Bo copy 1, 4 + 64 m further along z.
    for (const auto who : {f.player, bo->second}) {
        // Tile (4, 3) is the far corner of the 5 x 4 map, so both coordinates are at their largest
        // valid value. Both players ask for the same tile, and only the copy they land on differs.
        const morva::schema::ValueList args{Value::entity(who), Value::string("town"),
                                            Value::integer(4), Value::integer(3),
                                            Value::string("")};
        ASSERT_TRUE(morva::world::call_block_function(world, "rpg", "travel", args));
    }
    // Bo stands 68 m further along z than Ann, so his tile comes out as (4, 3) only if the offset
    // of his copy is taken off first.
    const morva::schema::ValueList args{Value::entity(bo->second)};
    EXPECT_EQ(morva::world::call_block_function(world, "rpg", "tile_of", args),
              Value::list({Value::integer(4), Value::integer(3)}));
    // Confirms that Bo really is on the second copy. On slot 0 the tile check above would pass
    // without testing any offset.
    EXPECT_EQ(morva::world::phase_of(world, bo->second)->slot, 1u);
}

}  // namespace
}  // namespace dravo::script
