// Block fronts from script runs: what each front hands its block's functions, what scripts get
// back, the events a front reshapes and the errors of bad options.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dravo/dravo-script/blocks/fronts.h"
#include "dravo/dravo-script/tests/front_fixture.h"
#include "dravo/dravo-script/load/typedefs.h"
#include "morva/morva-blocks/blocks/currency/currency_block.h"
#include "morva/morva-blocks/blocks/effects/effects_block.h"
#include "morva/morva-blocks/blocks/emotes/emotes_block.h"
#include "morva/morva-blocks/blocks/guide/guide_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/blocks/lighting/lighting_block.h"
#include "morva/morva-blocks/blocks/lobby/lobby_block.h"
#include "morva/morva-blocks/blocks/navigation/navigation_block.h"
#include "morva/morva-blocks/blocks/optics/optics_block.h"
#include "morva/morva-blocks/blocks/pets/pets_block.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_block.h"
#include "morva/morva-blocks/blocks/places/places_block.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"
#include "morva/morva-blocks/blocks/rpg/rpg_block.h"
#include "morva/morva-blocks/blocks/runs/runs_block.h"
#include "morva/morva-blocks/blocks/teams/teams_block.h"
#include "morva/morva-blocks/blocks/trading/trading_block.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_block.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::script {
namespace {

using morva::schema::Value;
using testing::FrontFixture;

// Builds a text list value, the form in which a block function answers a list of names.
Value texts(std::initializer_list<const char*> items) {
    morva::schema::ValueList list;
    for (const char* item : items) list.push_back(Value::string(item));
    return Value::list(std::move(list));
}

// One front run against a recording block. `answers` sets what the block's functions return,
// `calls` is what the front must have passed to them, and `log` is what the script saw, so both
// directions of the translation are checked.
struct FrontCase {
    const char* name;
    // A std::function does not fill in default arguments, so a declaring function that has them
    // goes in through a lambda.
    std::function<morva::blocks::BlockDescriptor()> declare;
    const char* source;
    // Keyed by the block function's name, which may differ from the front's: `c.get(nil)` is
    // answered by `balance` and `c.get(nil, "gems")` by `named`. A function left out here answers
    // nothing, which a script logs as `nil`, as for `telegraph`.
    std::vector<std::pair<std::string, Value>> answers;
    // Calls in the order they were made, arguments included. An option left out is written `[]`
    // and a given one `[4]`; a missing entity is `nil` and an entity is `#1`.
    std::vector<std::string> calls;
    std::vector<std::string> log;
};

// The calls without the engine-UI module's check of the block's UI switch.
std::vector<std::string> without_ui_switch(std::vector<std::string> calls) {
    // Works on its own copy, so the record keeps the full list. An entry must equal `ui()` exactly
    // to be dropped, so calls with arguments stay.
    std::erase(calls, "ui()");
    return calls;
}

// Runs each front against its recording block. Refused calls must leave no trace in `calls`: a
// front checks its tables before it calls the block, so a wrong option gives the script an error
// and nothing else happens.
TEST(BlockFronts, EachFrontHandsItsBlockTheRawArgumentsAndShapesTheAnswers) {
    // Where a case calls through `pcall(function() ... end)`, the message carries the line in
    // `source`, as in `main:5:` for teams and `main:13:` for effects, so adding a line above moves
    // the number. In the teams case the block answers `blue, red` for players `a, b`, and the
    // front turns that into one list per side, with an empty one for green. In the pets case there
    // are two kinds and one chance, so `dog` gets 0.
    const std::vector<FrontCase> cases = {
        {"currency",
         morva::blocks::declare_currency_block,
         R"(local c = require("@blocks/currency")
            log(c.get(nil), c.get(nil, "gems"))
            c.add(nil, 5) c.add(nil, 5, "gems") c.spend(nil, 2) c.spend(nil, 2, "gems")
            log((pcall(function() c.get = nil end)), c.transfer ~= nil))",
         {{"balance", Value::integer(7)}, {"named", Value::integer(3)}},
         {"balance(nil)", "named(nil, \"gems\")", "add(nil, 5)", "addNamed(nil, 5, \"gems\")",
          "spend(nil, 2)", "spendNamed(nil, 2, \"gems\")"},
         {"main: 7 3", "main: false true"}},
        {"teams",
         morva::blocks::declare_teams_block,
         R"(local t = require("@blocks/teams")
            log(pcall(t.split, 5, {}))
            log(pcall(t.split, {}, 5))
            log(pcall(t.split, {}, {{team = "red"}, {count = 2}}))
            log(pcall(function() t.split(5, {}) end))
            task.delay(0, function()
                local a, b = World.spawn({}), World.spawn({})
                local dealt = t.split({a, b}, {{team = "red", count = 1, max = 3}, {team = "blue", humans = true}, {team = "green"}})
                log(#dealt.red, dealt.red[1] == b, #dealt.blue, dealt.blue[1] == a, #dealt.green)
            end))",
         {{"split", texts({"blue", "red"})}},
         {"split([#1, #2], [\"red\", \"blue\", \"green\"], [1, -1, -1], [-1, -1, -1], "
          "[-1, -1, -1], [3, -1, -1], [false, true, false])"},
         {"main: false teams.split: players must be a list of players",
          "main: false teams.split: sides must be a list of side tables",
          "main: false teams.split: side 2 needs a team",
          "main: false main:5: teams.split: players must be a list of players",
          "main: 1 true 1 true 0"}},
        {"effects",
         morva::blocks::declare_effects_block,
         R"(local e = require("@blocks/effects")
            local v = Vector3.new(1, 2, 3)
            e.tween(nil, {to = {position = v, yaw = 90}, seconds = 2, ease = "out"})
            e.tween(nil)
            e.play("hit", v, {scale = 2})
            e.beam(v, v, {seconds = 1, width = 0.5, players = {}})
            log(e.telegraph(v, {radius = 4}))
            e.sound("ding", {position = v, volume = 0.5})
            e.music(nil) e.music("boss", {})
            e.shake(nil, 0.5) e.volume("music", 0.25)
            log(pcall(e.play, "hit", v, 5))
            log(pcall(e.tween, nil, {to = 5}))
            log(pcall(function() e.sound("x", "loud") end)))",
         {},
         {"tween(nil, [(1 2 3)], [90], [], [2], [\"out\"], [], [])",
          "tween(nil, [], [], [], [], [], [], [])", "play(\"hit\", (1 2 3), [], [2], [])",
          "beam((1 2 3), (1 2 3), [], [1], [0.5], [])", "telegraph((1 2 3), [4], [], [])",
          "sound(\"ding\", [(1 2 3)], nil, [0.5])", "music(\"\", nil)", "music(\"boss\", nil)",
          "shake(nil, [0.5], [])", "volume(enum 0, 0.25, nil)"},
         {"main: nil", "main: false effects.play: the options must be a table",
          "main: false effects.tween: to: the options must be a table",
          "main: false main:13: effects.sound: the options must be a table"}},
        {"emotes",
         morva::blocks::declare_emotes_block,
         R"(local m = require("@blocks/emotes")
            m.play(nil, "wave") m.play(nil, "dance", {loop = true, seconds = 3})
            log(m.playing(nil))
            log(pcall(m.play, nil, "wave", true)))",
         {{"playing", Value::string("")}},
         {"play(nil, \"wave\", [], [])", "play(nil, \"dance\", [true], [3])", "playing(nil)"},
         {"main: nil", "main: false emotes.play: the options must be a table"}},
        {"guide",
         morva::blocks::declare_guide_block,
         R"(local g = require("@blocks/guide")
            log(g.set(nil, nil))
            log(g.set(nil, {key = "gate", where = Vector3.new(1, 0, 2), label = "Gate", stuck = false}))
            g.set(nil, {{key = "a", follow = true, rearm = 5}, {key = "b", urgent = 1}})
            log(pcall(g.set, nil, 5))
            log(pcall(g.set, nil, {{key = "a"}, {key = 7}}))
            log(g.current(nil)))",
         {{"set", Value::string("gate")}, {"current", Value::string("")}},
         {"set(nil, [], [], [], [], [], [], [], [], [], [])",
          "set(nil, [\"gate\"], [[]], [(1 0 2)], [\"Gate\"], [\"\"], [\"\"], [false], [0], "
          "[false], [true])",
          "set(nil, [\"a\", \"b\"], [[], []], [(0 0 0), (0 0 0)], [\"\", \"\"], [\"\", \"\"], "
          "[\"\", \"\"], [true, false], [5, 0], [false, false], [false, false])",
          "current(nil)"},
         {"main: gate", "main: gate",
          "main: false guide.set: goals must be a goal table or a list "
          "of them",
          "main: false guide.set: goal 2 needs a key", "main: nil"}},
        {"lighting",
         morva::blocks::declare_lighting_block,
         R"(local l = require("@blocks/lighting")
            l.setWeather("rain") l.setWeather("fog", 5)
            l.skybox() l.setSkybox("aurora", 2)
            l.setSun({intensity = 0.5, yaw = 10}, 3) l.setFog(nil) l.reset(1)
            log(pcall(l.setFog, 5)))",
         {},
         {"setWeather(enum 1, [])", "setWeather(enum 3, [5])", "skybox([])",
          "setSkybox(enum 8, [2], [])", "setSun([], [0.5], [], [10], [3], [])",
          "setFog([], [], [], [])", "reset([1], [])"},
         {"main: false lighting.setFog: the options must be a table"}},
        {"movement",
         [] { return morva::blocks::declare_movement_block(); },
         R"(local m = require("@blocks/movement")
            m.apply(nil, {speed = 2, to = Vector3.new(0, 5, 0)}, {seconds = 3})
            m.clear(nil) m.clear(nil, "dash")
            log(pcall(m.apply, nil, {launch = 1}))
            log(pcall(m.apply, nil, {speed = 1}, {every = 2, zap = 1}))
            log(pcall(m.apply, nil, {jump = 1}, {pace = 1}))
            log(pcall(m.apply, nil, 5)))",
         {},
         {"apply(nil, [2, 1, 1, 1, (0 0 0), (0 0 0), 0, false, (0 0 0), [(0 5 0)]], [3, enum 0, "
          "\"\"])",
          "clear(nil, \"\")", "clear(nil, \"dash\")"},
         {"main: false Movement.apply: effect has no launch; use push = a Vector3: a one-off "
          "velocity, as a launch",
          "main: false Movement.apply: options has no every; a timed effect takes seconds in the "
          "options",
          "main: false Movement.apply: options has no pace",
          "main: false Movement.apply: the effect must be a table"}},
        {"navigation",
         morva::blocks::declare_navigation_block,
         R"(local n = require("@blocks/navigation")
            n.mark(nil, {icon = "star", label = "Base"})
            n.markFor(nil, nil, {kind = "objective"})
            n.waypoint(nil, Vector3.new(1, 2, 3), "Here") n.waypoint(nil, nil)
            log(pcall(n.mark, nil, "x")))",
         {},
         {"mark(nil, \"star\", [], \"Base\", \"poi\", \"\")",
          "markFor(nil, nil, \"\", [], \"\", \"objective\")",
          "waypoint(nil, [], [(1 2 3)], \"Here\", \"\")", "waypoint(nil, [], [], \"\", \"\")"},
         {"main: false navigation.mark: the spec must be a table"}},
        {"pets",
         morva::blocks::declare_pets_block,
         R"(local p = require("@blocks/pets")
            for _, o in p.odds("basic") do log(o.kind, o.chance) end)",
         {{"kinds", texts({"cat", "dog"})}, {"chances", Value::list({Value::number(75)})}},
         {"chances(\"basic\")", "kinds(\"basic\")"},
         {"main: cat 75", "main: dog 0"}},
        {"physics_play",
         morva::blocks::declare_physics_play_block,
         R"(local p = require("@blocks/physics_play")
            p.explode(Vector3.new(0, 1, 0), {radius = 6, parts = true}) p.explode(Vector3.new(0, 0, 0))
            log(p.damagePart(nil, 5))
            log(pcall(p.explode, Vector3.new(0, 0, 0), 1)))",
         {},
         {"explode((0 1 0), [6], [], [], [], [true])", "explode((0 0 0), [], [], [], [], [])",
          "damagePart(nil, 5, [])"},
         {"main: nil", "main: false physics_play.explode: the options must be a table"}},
        {"puzzles",
         morva::blocks::declare_puzzles_block,
         R"(local p = require("@blocks/puzzles")
            p.wire(nil, "lever", "open") p.wire(nil, "lever", "show", Vector3.new(0, 2, 0)))",
         {},
         {"wire(nil, \"lever\", \"open\", [])", "wire(nil, \"lever\", \"show\", [(0 2 0)])"},
         {}},
        {"trading",
         morva::blocks::declare_trading_block,
         R"(local t = require("@blocks/trading")
            t.ready(nil) t.ready(nil, false, 4) t.confirm(nil) t.confirm(nil, 4)
            log(t.allowed(nil)))",
         {{"allowed", Value::string("busy")}},
         {"ready(nil, true, [])", "ready(nil, false, [4])", "confirm(nil, [])", "confirm(nil, [4])",
          "allowed(nil)"},
         {"main: false busy"}},
        {"vehicles",
         [] { return morva::blocks::declare_vehicles_block(); },
         R"(local v = require("@blocks/vehicles")
            local p = Vector3.new(1, 0, 1)
            log(v.chase)
            v.spawn("kart", p) v.spawn("kart", p, 90) v.seat(nil, nil) v.boost(nil, 2)
            v.setTuning(nil, {max_speed = 30, mass = 900})
            v.drive(nil, p, {speed = 5}) v.drive(nil, {p, p}, {loop = true}) v.drive(nil, nil, {lead = 2})
            log(pcall(v.setTuning, nil, 5))
            log(pcall(v.drive, nil, p, 5)))",
         {},
         {"spawn(\"kart\", (1 0 1), [], [])", "spawn(\"kart\", (1 0 1), [90], [])",
          "seat(nil, nil, [])", "boost(nil, [2])",
          "setTuning(nil, [30], [], [], [], [], [], [900])", "drive(nil, [(1 0 1)], [], [5], [])",
          "drive(nil, [(1 0 1), (1 0 1)], [true], [], [])", "chase(nil, nil, [], [2], [], [])"},
         {"main: nil", "main: false vehicles.setTuning: the tuning must be a table",
          "main: false vehicles.drive: the options must be a table"}},
    };
    for (const FrontCase& c : cases) {
        // Adds the case's name to any failure in this pass of the loop, since both comparisons are
        // shared by all the cases.
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so the calls recorded for one front are not mixed with the
        // next one's.
        FrontFixture f(c.declare());
        // Has to come before `run`, as the script calls the block while it runs.
        for (const auto& [name, value] : c.answers) f.record->answers.insert_or_assign(name, value);
        // Must come before the comparison of the calls, since this run is what fills the record.
        EXPECT_EQ(f.run(c.source), c.log);
        // The UI switch check is left out because it comes from the engine's UI module and is no
        // part of what the front passes on.
        EXPECT_EQ(without_ui_switch(f.record->calls), c.calls);
    }
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

using morva::blocks::BlockEvent;
using morva::schema::ValueList;
using testing::FrontFixture;

// Wraps values of any kinds in one list value; the tests below use it for the parallel lists of
// events and board pages.
Value list_of(ValueList items) { return Value::list(std::move(items)); }

// A query answers at once with a number, and its rows come later: an `Answered` event carries that
// number and a page entity, and the front then calls the callback given with the query. The test
// checks the calls and their defaults first, then plays two such answers.
TEST(BlockFronts, TheLeaderboardsQueriesTakeOptionalArgumentsBeforeTheCallback) {
    FrontFixture f(morva::blocks::declare_leaderboards_block(),
                   morva::blocks::bound_core_blocks());
    // Four different numbers, so the event for 7 can belong to `top` alone and the one for 8 to
    // `friends`.
    f.record->answers.insert_or_assign("top", Value::integer(7));
    f.record->answers.insert_or_assign("friends", Value::integer(8));
    f.record->answers.insert_or_assign("topFor", Value::integer(9));
    f.record->answers.insert_or_assign("around", Value::integer(10));
    // `show` marks the player's own row with `*` and logs a nil when there is no `mine`. The last
    // refused call does end in a function, but `around` takes no count, so the 5 stands where the
    // callback belongs and the same message results.
    auto lines = f.run(R"(
        local lb = require("@blocks/leaderboards")
        local show = function(rows, mine)
            local names = {}
            for _, row in rows do table.insert(names, `{row.rank}.{row.name}={row.text}{row.me and "*" or ""}`) end
            log(table.concat(names, " "), mine and `{mine.rank} {mine.name} {mine.value} {mine.me}`)
        end
        log(lb.top("speed", show), lb.friends(nil, "speed", "daily", show))
        lb.topFor(nil, "speed", "weekly", show) lb.around(nil, "speed", show) lb.open(nil)
        log(pcall(lb.top, "speed"))
        log(pcall(lb.topFor, nil, "speed", "all", 5))
        log(pcall(lb.around, nil, "speed", "all", 5, show))
    )");
    // No rows are logged yet, as the callbacks wait for their answers. The first line is just the
    // two query numbers.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "main: 7 8",
                         "main: false leaderboards.top: the last argument is the callback, "
                         "function(rows, mine)",
                         "main: false leaderboards.topFor: the last argument is the callback, "
                         "function(rows, mine)",
                         "main: false leaderboards.around: the last argument is the callback, "
                         "function(rows, mine)"}));
    // Shows the defaults the front fills in: the period `all` and a count of 10, and an empty
    // board name for `open`. `friends` and `around` are passed no count. The three refused queries
    // do not appear.
    EXPECT_EQ(without_ui_switch(f.record->calls),
              (std::vector<std::string>{"top(\"speed\", \"all\", 10)",
                                        "friends(nil, \"speed\", \"daily\")",
                                        "topFor(nil, \"speed\", \"weekly\", 10)",
                                        "around(nil, \"speed\", \"all\")", "open(nil, \"\")"}));
    // Creates an entity with one component, found by its name, and returns its id, or 0 if the
    // operation fails or gives no id. The values carry no names, so they must be in the order of
    // the component's fields.
    auto spawn = [&](const char* kind, ValueList values) {
        auto index = morva::world::component_by_name(f.world.registry, kind);
        auto made = morva::world::apply_world_op(
            f.world, morva::world::op::Spawn{{{*index, std::move(values)}}});
        return made && *made ? **made : 0u;
    };
    // The page needs a real player entity, since the front marks that player's row.
    auto joined = morva::world::join_player_entity(f.world, "Ada");
    // Fatal, because the next line reads the result.
    ASSERT_TRUE(joined);
    auto ada = joined->second;
    // The four lists are parallel: the first entries make the row of Bo with rank 1 and text `9`,
    // the second that of Ada with rank 2 and text `4`. The last three values repeat Ada's rank,
    // value and text, which the callback gets as `mine`.
    auto page =
        spawn("BoardPage", {Value::string("speed"), Value::string("all"), Value::enumeration(0),
                            Value::entity(ada), list_of({Value::integer(1), Value::integer(2)}),
                            list_of({Value::string("Bo"), Value::string("Ada")}),
                            list_of({Value::number(9), Value::number(4)}),
                            list_of({Value::string("9"), Value::string("4")}), Value::integer(1),
                            Value::integer(2), Value::number(4), Value::string("4")});
    // The number that `top` returned, followed by the entity that holds its page.
    ValueList answer7{Value::integer(7), Value::entity(page)};
    // The second event names entity 99, which is not the page made here. Its callback is still
    // called, with no rows and no `mine`, so the joined names are empty and the line has two
    // spaces before `nil`.
    EXPECT_EQ(f.step({{"leaderboards", "Answered", answer7},
                      {"leaderboards", "Answered", {Value::integer(8), Value::entity(99)}}}),
              (std::vector<std::string>{"main: 1.Bo=9 2.Ada=4* 2 Ada 4 true", "main:  nil"}));
}

// Blocks send an event's rows as parallel lists, and the fronts turn them into a list of tables
// with named fields. The cases pin down the field names and what fills a gap when the lists differ
// in length.
TEST(BlockFronts, FrontEventsHandTheirHandlersListsOfTables) {
    struct EventCase {
        const char* name;
        std::function<morva::blocks::BlockDescriptor()> declare;
        const char* source;
        // The block's name, the event's name and its values in the order the block sends them.
        testing::NamedEvent event;
        std::vector<std::string> log;
    };
    // The parameter's type is written out because a braced list has no type that `auto` could
    // deduce.
    auto texts_of = [](std::initializer_list<const char*> items) {
        ValueList list;
        for (const char* item : items) list.push_back(Value::string(item));
        return Value::list(std::move(list));
    };
    // The first list decides how many rows there are, and gaps are filled with an empty text or 0.
    // Two maps with one mode log `mine` followed by an empty mode, and two players with one score
    // and no kills give `10 0` and `0 0`. A completed trade sends kinds, ids and counts for each
    // side: kinds `item, coins` with one id and one count give a second item with an empty id and
    // count 0, while an id and a count without a kind give no item.
    const std::vector<EventCase> cases = {
        {"lobby vote",
         morva::blocks::declare_lobby_block,
         R"(require("@blocks/lobby").onVoteStarted(function(cards)
                for _, c in cards do log(c.map, c.mode) end
            end))",
         {"lobby", "VoteStarted", {texts_of({"docks", "mine"}), texts_of({"ctf"})}},
         {"main: docks ctf", "main: mine "}},
        {"lobby results",
         morva::blocks::declare_lobby_block,
         R"(require("@blocks/lobby").onResults(function(rows)
                for _, r in rows do log(r.player, r.score, r.kills) end
            end))",
         {"lobby",
          "Results",
          {list_of({Value::entity(3), Value::entity(4)}), list_of({Value::integer(10)}),
           list_of({})}},
         {"main: entity 3 10 0", "main: entity 4 0 0"}},
        {"lobby balanced",
         morva::blocks::declare_lobby_block,
         R"(require("@blocks/lobby").onTeamsBalanced(function(rows)
                for _, r in rows do log(r.player, r.team) end
            end))",
         {"lobby", "TeamsBalanced", {list_of({Value::entity(3)}), texts_of({"red"})}},
         {"main: entity 3 red"}},
        {"trading completed",
         morva::blocks::declare_trading_block,
         R"(require("@blocks/trading").onCompleted(function(a, b, mine, theirs)
                log(a, b, #mine, mine[1].kind, mine[1].id, mine[1].count, #theirs)
            end))",
         {"trading",
          "Completed",
          {Value::entity(1), Value::entity(2), texts_of({"item"}), texts_of({"sword"}),
           list_of({Value::integer(2)}), list_of({}), list_of({}), list_of({})}},
         {"main: entity 1 entity 2 1 item sword 2 0"}},
        {"trading completed, short lists",
         morva::blocks::declare_trading_block,
         R"(require("@blocks/trading").onCompleted(function(a, b, mine, theirs)
                log(#mine, mine[2].kind, mine[2].id == "", mine[2].count, #theirs)
            end))",
         {"trading",
          "Completed",
          {Value::entity(1), Value::entity(2), texts_of({"item", "coins"}), texts_of({"sword"}),
           list_of({Value::integer(2)}), list_of({}), texts_of({"x"}), list_of({Value::integer(1)})}},
         {"main: 2 coins true 0 0"}},
        {"trading gifted",
         morva::blocks::declare_trading_block,
         R"(require("@blocks/trading").onGifted(function(from, to, gift)
                log(from, to, gift.kind, gift.id, gift.count)
            end))",
         {"trading",
          "Gifted",
          {Value::entity(1), Value::entity(2), Value::string("coins"), Value::string(""),
           Value::integer(50)}},
         {"main: entity 1 entity 2 coins  50"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrontFixture f(c.declare());
        // The script registers its handler while loading and the event is delivered afterwards, so
        // the log holds what the handler printed.
        EXPECT_EQ(f.run(c.source, {c.event}), c.log);
    }
    // A handler that is not a function is refused at registration, in the wording Luau uses for a
    // wrong argument, and not when an event first arrives.
    FrontFixture lobby(morva::blocks::declare_lobby_block());
    EXPECT_EQ(
        lobby.run("log(pcall(require('@blocks/lobby').onResults, 5))"),
        (std::vector<std::string>{
            "main: false invalid argument #1 to 'onResults' (function expected, got number)"}));
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

// The member names of a stub's main type (the lines between "export type <Type> = {" and
// "}"), sorted.
std::vector<std::string> stub_members(std::string_view stub, const std::string& type) {
    // Stays empty when the type is not found, which the caller sees as a mismatch with the
    // module's names.
    std::vector<std::string> members;
    // The line ending is part of the search, so a stub whose lines end in a bare `\n` would give
    // no members at all.
    std::string opening = "export type " + type + " = {\r\n";
    std::size_t at = stub.find(opening);
    if (at == std::string_view::npos) return members;
    // Moves from the start of the opening line to the start of the first member's line.
    at += opening.size();
    // Goes on while lines are indented by four spaces and ends at the closing brace. Deeper lines
    // begin with four spaces too, so a member must stay on one line; a second line would be read
    // as another member.
    while (at < stub.size() && stub.substr(at, 4) == "    ") {
        // The name ends at the first colon, so a line such as `    flip: (e: Entity) -> ()` gives
        // `flip`, and colons inside the signature do not matter.
        std::size_t colon = stub.find(':', at);
        members.emplace_back(stub.substr(at + 4, colon - at - 4));
        at = stub.find("\r\n", at) + 2;
    }
    // The script sorts the module's names as well, so the two lists can be compared as one text
    // whatever order the stub uses.
    std::sort(members.begin(), members.end());
    return members;
}

// The stub is what an editor and the type checker see, and the module is what a script gets when
// it runs. Comparing their names in both directions finds a member missing from either one. Names
// are compared and signatures are not.
TEST(BlockFronts, EachStubDeclaresExactlyTheMembersOfItsFrontsModule) {
    // The list is written by hand, so a new front is covered once its block is added here.
    const std::vector<std::function<morva::blocks::BlockDescriptor()>> blocks = {
        morva::blocks::declare_currency_block,
        morva::blocks::declare_effects_block,
        morva::blocks::declare_emotes_block,
        morva::blocks::declare_guide_block,
        morva::blocks::declare_leaderboards_block,
        morva::blocks::declare_lighting_block,
        morva::blocks::declare_lobby_block,
        [] { return morva::blocks::declare_movement_block(); },
        morva::blocks::declare_navigation_block,
        morva::blocks::declare_optics_block,
        morva::blocks::declare_pets_block,
        morva::blocks::declare_physics_play_block,
        morva::blocks::declare_places_block,
        morva::blocks::declare_puzzles_block,
        morva::blocks::declare_runs_block,
        [] { return morva::blocks::declare_sprites_block(); },
        morva::blocks::declare_teams_block,
        morva::blocks::declare_trading_block,
        morva::blocks::declare_tutorial_block,
        [] { return morva::blocks::declare_vehicles_block(); },
        morva::blocks::declare_rpg_block,
    };
    for (const auto& declare : blocks) {
        morva::blocks::BlockDescriptor block = declare();
        // Copied before the descriptor is moved into the fixture, since the name is still needed
        // afterwards.
        std::string name = block.name;
        SCOPED_TRACE(name);
        std::optional<BlockFront> front = block_front(name);
        // Fatal, so a block without a front ends the test and the blocks after it go unchecked.
        ASSERT_TRUE(front);
        FrontFixture f(std::move(block));
        // Checks that the stub is valid Luau. The leading `=` is Lua's convention for a chunk name
        // that messages show as it stands.
        auto compiled = f.host.lua->load(front->stub, "=" + name + ".d.luau");
        // The error is read on failure alone, when there is one.
        EXPECT_TRUE(compiled) << compiled.error().message;
        std::string type = block_type_name(name);
        // The stub has no working members: it returns a nil cast to its type. This ties the type's
        // name to what `block_type_name` gives, the same name by which the members are looked up
        // below.
        EXPECT_NE(front->stub.find("return (nil :: any) :: " + type), std::string_view::npos);
        // Iterating the table that `require` returns lists its members, here as the keys of the
        // module.
        auto lines = f.run(R"(
            local names = {}
            for name in require("@blocks/)" +
                           name + R"(") do table.insert(names, name) end
            table.sort(names)
            log(table.concat(names, " "))
        )");
        std::string members;
        // Joins the names with single spaces, as `table.concat` does in the script, so that equal
        // lists give equal texts.
        for (const std::string& member : stub_members(front->stub, type)) {
            members += (members.empty() ? "" : " ") + member;
        }
        EXPECT_EQ(lines, std::vector<std::string>{"main: " + members});
    }
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

using morva::blocks::BlockEvent;
using morva::schema::Value;
using testing::FrontFixture;

// Covers what sets this front apart from those in the table: `set` writes the entity's `Sprite`
// component itself, while `play` and `flip` call the block, and `onFinished` can be limited to one
// entity.
TEST(BlockFronts, TheSpritesFrontWritesFieldsAndFiltersFinishedPlays) {
    FrontFixture f(morva::blocks::declare_sprites_block());
    // Animations may be given as ready texts or as tables. The text `idle 0` stays first, and the
    // named ones follow in name order as `jump 4 once` and `walk 1,2,3 @8`. The second `set` names
    // one field, and the image from the first is still there afterwards. The delayed function runs
    // before `run` returns, so its lines are in the same log.
    auto lines = f.run(R"(
        local s = require("@blocks/sprites")
        local names = {}
        for name in s do table.insert(names, name) end
        table.sort(names)
        log(table.concat(names, " "))
        s.onFinished(nil, function(animation, e) log("any", animation, e) end)
        task.delay(0, function()
            local e = World.spawn({})
            s.onFinished(e, function(animation) log("mine", animation) end)
            s.set(e, {image = "hero.png", animations = {"idle 0", walk = {frames = {1, 2, 3}, fps = 8}, jump = {frames = "4", looping = false}}})
            log(table.concat(World.get(e, "Sprite").animations, "|"))
            s.set(e, {playing = "walk"})
            log(World.get(e, "Sprite").image, World.get(e, "Sprite").playing)
            s.play(e, "walk") s.play(e, "jump", {once = true, speed = 2}) s.flip(e, true)
            log(pcall(s.set, e, 5))
            log(pcall(s.play, e, "walk", 5))
        end)
    )");
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "main: check flip onFinished play set", "main: idle 0|jump 4 once|walk 1,2,3 @8",
                  "main: hero.png walk", "main: false sprites.set: the fields must be a table",
                  "main: false sprites.play: the options must be a table"}));
    // `set` is missing here because it goes past the block's functions. `play` without options is
    // passed the defaults, not once and at speed 1, and the refused `play` is not recorded.
    EXPECT_EQ(f.record->calls,
              (std::vector<std::string>{"play(#1, \"walk\", false, 1)",
                                        "play(#1, \"jump\", true, 2)", "flip(#1, true, false)"}));
    // The script's spawned entity is entity 1, so the first event reaches both handlers, in the
    // order they were registered. Entity 7 has no handler of its own and reaches just the one
    // registered with nil.
    EXPECT_EQ(f.step({{"sprites", "Finished", {Value::entity(1), Value::string("jump")}},
                      {"sprites", "Finished", {Value::entity(7), Value::string("walk")}}}),
              (std::vector<std::string>{"main: any jump entity 1", "main: mine jump",
                                        "main: any walk entity 7"}));
}

// Options go to the block as one optional record instead of one optional value per field, and
// `path` answers a list of which the script sees the first entry.
TEST(BlockFronts, TheOpticsFrontPassesOneOptionsRecordAndAnswersTheFirstPath) {
    FrontFixture f(morva::blocks::declare_optics_block());
    // One path as the block answers it, with its fields by position. The script reads the fourth
    // kind of value, the enumeration, as the text `source` in `ending`, and the last one as
    // `length`.
    morva::schema::ValueList trace{Value::list({}), Value::list({}), Value::enumeration(2),
                                   Value::entity(std::nullopt), Value::number(3)};
    // A list holding one path, which is itself a list of fields; hence the two levels.
    f.record->answers.insert_or_assign("path", Value::list({Value::list(trace)}));
    // The two traces that ignore an entity run in the delayed function, so they are recorded after
    // the call to `path`.
    auto lines = f.run(R"(
        local o = require("@blocks/optics")
        local v = Vector3.new(0, 0, 1)
        o.trace(v, v)
        o.trace(v, v, {maxDistance = 5, players = true})
        log(pcall(o.trace, v, v, "far"))
        local path = o.path(nil)
        log(path.ending, path.length)
        task.delay(0, function()
            local e = World.spawn({})
            o.trace(v, v, {ignore = e})
            o.trace(v, v, {ignore = {e, e}})
        end)
    )");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"main: false optics.trace: the options must be a table",
                                        "main: source 3"}));
    // Two traces, the `path` call and the two delayed traces; the one with `"far"` was refused
    // before it reached the block. Fatal, because the lines below index up to 4.
    ASSERT_EQ(f.record->calls.size(), 5u);
    // Leaving out the options gives an empty optional and not a record filled with defaults.
    EXPECT_EQ(f.record->calls[0], "trace((0 0 1), (0 0 1), [])");
    // Checks the start and the end of the record and leaves the middle open, so the defaults of
    // the other options can change without breaking this test.
    EXPECT_TRUE(f.record->calls[1].starts_with("trace((0 0 1), (0 0 1), [[5, "))
        << f.record->calls[1];
    // The record ends with an empty ignore list and the given `players = true`.
    EXPECT_NE(f.record->calls[1].find("[], true]])"), std::string::npos) << f.record->calls[1];
    // A single entity is passed as a list of one, so the block has one form to handle.
    EXPECT_NE(f.record->calls[3].find(", [#1], "), std::string::npos) << f.record->calls[3];
    // A list is passed through as it is, with the repeated entity kept.
    EXPECT_NE(f.record->calls[4].find(", [#1, #1], "), std::string::npos) << f.record->calls[4];
    // Replaces the earlier answer. With no paths there is no first one, and the script must get
    // nil and not an error.
    f.record->answers.insert_or_assign("path", Value::list({}));
    EXPECT_EQ(f.run("log(require('@blocks/optics').path(nil))"),
              (std::vector<std::string>{"main: nil"}));
}

}  // namespace
}  // namespace dravo::script
