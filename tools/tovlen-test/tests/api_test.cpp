// Test scripts against a real hub, a ticking fake game and a fake test client "alice": every
// API function's results and error texts, as the run's failure text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/tovlen-test/runner.h"
#include "tools/tovlen-test/tests/arena.h"

namespace tovlen_test {
namespace {

using testing::Arena;

// One script and the exact failure text its run must end with; the whole string is compared,
// prefix included.
struct Snippet {
    const char* what;
    const char* source;
    /// None: the script passes.
    std::optional<std::string> failure;
};

// Gives each script a fresh run, while the arena and its clients are shared. The name
// "snippet.luau" is what the expected texts with a line number start with. If no run comes about,
// the EXPECT reports why and "no run" is returned, so a row that should pass can't match by
// accident.
std::optional<std::string> run_snippet(Arena& arena, const Snippet& s) {
    auto outcome = run_test_file(s.source, "snippet.luau", arena.url(), arena.runs, {});
    EXPECT_TRUE(outcome) << s.what << ": " << (outcome ? "" : outcome.error().display());
    return outcome ? outcome->failure : std::optional<std::string>("no run");
}

// Rows run in order, and EXPECT lets the later ones go on after a mismatch; `what` tells which row
// failed.
void run_table(Arena& arena, std::initializer_list<Snippet> snippets) {
    for (const Snippet& s : snippets) EXPECT_EQ(run_snippet(arena, s), s.failure) << s.what;
}

// One character in three UTF-8 bytes, not three dots; the API's texts are compared byte for byte.
const std::string ellipsis = "\xE2\x80\xA6";

// The expected values come from arena_entities. The last nearest check shows that height is
// ignored: from (2, 0, 1) the baseplate is about 2.24 away and alice 5 if y counted, yet alice
// wins, at distance 0 on x and z. The coin ties with her and loses by coming later in the view.
TEST(TestApi, WorldReadsAndFilters) {
    Arena arena;
    // The door's `owner` is an empty reference and reads as nil, and the one inside `path` leaves
    // a hole at index 2 without shifting the 3. The predicate returning 0 keeps its entity because
    // only nil and false are false in Luau.
    run_table(
        arena,
        {
            {"find by scene id", R"(
            local b = assert(test.find("baseplate"))
            assert(b.netId == 1 and b.position.x == 0 and b.name == nil)
            assert(test.find("nothing") == nil))",
             std::nullopt},
            {"entities and a component filter", R"(
            assert(#test.entities() == 4)
            local doors = test.entities({component = "Door"})
            assert(#doors == 1 and doors[1].sceneId == "door")
            assert(doors[1].components.Door.open == true)
            assert(doors[1].components.Door.owner == nil)
            local path = doors[1].components.Door.path
            assert(path[1] == 1 and path[2] == nil and path[3] == 3))",
             std::nullopt},
            {"a predicate filter keeps 0", R"(
            local kept = test.entities(function(e) if e.netId == 4 then return 0 end end)
            assert(#kept == 1 and kept[1].sceneId == "coin"))",
             std::nullopt},
            {"an empty filter table", "test.entities({})",
             "filter: give {component = " + ellipsis + "}"},
            {"a string filter", "test.entities('Door')",
             "filter: give {component = " + ellipsis + "} or a function"},
            {"nearest from an entity never returns itself", R"(
            local door = test.find("door")
            assert(test.nearest(door).netId ~= door.netId)
            assert(test.nearest({x = 0, y = 0, z = 0}).sceneId == "baseplate")
            -- alice (2, 5, 1) and the coin (2, 9, 1) stand at one spot: the first wins
            assert(test.nearest({x = 2, y = 0, z = 1}).netId == 3))",
             std::nullopt},
            {"nearest from a bad value", "test.nearest(5)",
             "nearest: from a client, an entity or {x, y, z}"},
            {"waitUntil returns the predicate's value", R"(
            local e = test.waitUntil(function() return test.find("door") end, 2)
            assert(e.sceneId == "door"))",
             std::nullopt},
            {"waitUntil times out naming the given limit",
             "test.waitUntil(function() return false end, -1)", "waitUntil timed out after -1 s"},
            {"the init starter's test",
             "test.waitUntil(function()\r\n    return #test.entities() > 0\r\nend, 5)\r\n",
             std::nullopt},
        });
}

// The client's name matches the player name of entity 3, which is how `a.netId` comes to be 3. The
// coin stands at the same x and z, so nearest(a) gives 4 once alice herself is left out.
TEST(TestApi, ClientsCommandsAndScreenshots) {
    Arena arena;
    // Returns once the hub lists alice, so the scripts below need not race her connection.
    arena.add_client("alice");
    // The fake client's default policy decides the answers: Say "fail" is refused with "nope",
    // "silent" gets no report and runs into its 0.05 s limit, and a shot labelled "log" is
    // answered by a log line, which a shot wait takes as failure. It reports any edit as done, so
    // the edit errors can't come from it. In the 'spawn' row, column 13 is the closing quote of
    // "spawn" in {"op":"spawn"}; the nesting row builds 201 levels against a limit of 100.
    run_table(
        arena,
        {
            {"client, its fields and commands", R"(
            local a = test.client("alice", {timeout = 2})
            assert(a.name == "alice")
            test.waitUntil(function() return a.netId end, 2)
            assert(a.netId == 3 and a.position.y == 5 and a.components.Player ~= nil)
            a:walkTo({x = 1, y = 2, z = 3}, {within = 0.5, jump = true})
            a:lookAt(test.find("door"))
            a:press("jump")
            a:say("hi")
            a:stop()
            a:undo()
            a:select("door")
            a:key("KeyE")
            a:advanced()
            a:agent({say = "hello", cancel = true})
            a:agent({approve = {}})
            local shot = a:screenshot("after jump")
            assert(shot:match("^%d%d%d%d%-alice%-after_jump%.png$"), shot)
            assert(test.nearest(a).netId == 4))",
             std::nullopt},
            {"a client that never connects", "test.client('bob', {timeout = 0})",
             "client bob did not connect within 0 s"},
            {"a failed command", "test.client('alice'):say('fail')", "say: nope"},
            {"an unanswered command", "test.client('alice'):say('silent', {timeout = 0.05})",
             "say: timed out"},
            {"a bad target", "test.client('alice'):lookAt('door')", "bad target"},
            {"a point without z", "test.client('alice'):walkTo({x = 1, y = 2})", "bad target"},
            {"a client as target", "local a = test.client('alice') a:lookAt(a)", "bad target"},
            {"a capital button", "test.client('alice'):press('Jump')",
             "press: unknown button 'Jump' (primary, interact or jump)"},
            {"a screenshot answered with a log line", "test.client('alice'):screenshot('log')",
             "screenshot: no camera"},
            {"agent without a form", "test.client('alice'):agent({cancel = false})",
             "agent: expected {say = " + ellipsis + "}, {new_game = " + ellipsis +
                 "}, {approve = {" + ellipsis + "}} or {cancel = true}"},
            {"edit of a table that is no op", "test.client('alice'):edit({op = 'spawn'})",
             "edit: not an op: unknown variant `spawn`, expected one of `add_entity`, "
             "`remove_entity`, `set_field`, `add_component`, `remove_component`, `rename`, "
             "`set_folder`, `set_block_setting`, `pin_block`, `unpin_block`, `set_script`, "
             "`set_manifest`, `set_tables`, `set_map` at line 1 column 13"},
            {"edit of an op with a stray member",
             "test.client('alice'):edit({op = 'remove_entity', id = 'door', x = 1})",
             "edit: not an op: unknown field `x`, expected `id`"},
            {"an edit the client applies",
             "test.client('alice'):edit({op = 'remove_entity', id = 'door'})", std::nullopt},
            {"edit with mixed keys", "test.client('alice'):edit({1, 2, x = 3})",
             "edit: table keys must be strings"},
            {"edit with NaN", "test.client('alice'):edit({v = 0/0})",
             "edit: NaN is not a finite number"},
            {"edit with a function", "test.client('alice'):edit({f = print})",
             "edit: a function can't be part of an op"},
            {"edit of a table that holds itself",
             "local t = {} t.me = t test.client('alice'):edit(t)",
             "edit: a table that contains itself can't be part of an op"},
            {"edit nested too deep",
             "local t = {} for i = 1, 200 do t = {t} end test.client('alice'):edit(t)",
             "edit: tables nested deeper than 100 levels can't be part of an op"},
        });
}

// The client receives an op in its canonical text: members in kind order, numbers as floats.
TEST(TestApi, EditsTravelInTheirCanonicalForm) {
    Arena arena;
    // This policy sends the received op back as the failure reason, so the run's failure text
    // shows exactly what reached the client.
    arena.add_client("alice", [](const dravo::testctl::ClientOrder& order) {
        namespace st = dravo::testctl::state;
        // Handles commands only: std::get throws on a screenshot order, so a script used with this
        // policy must not ask for one.
        const auto& command = std::get<dravo::testctl::order::Command>(order).command;
        if (const auto* edit = std::get_if<dravo::testctl::cmd::Edit>(&command)) {
            return std::vector<dravo::testctl::RequestState>{st::Started{},
                                                             st::Failed{edit->op_json}};
        }
        // Commands other than an edit succeed as usual.
        return std::vector<dravo::testctl::RequestState>{st::Started{}, st::Done{}};
    });
    // The members are given in scrambled order and the value as 5; the text that arrives starts
    // with op and id and carries 5.0.
    run_table(arena,
              {
                  {"a field edit",
                   "test.client('alice'):edit({value = 5, field = 'yaw', component = 'Transform', "
                   "id = 'door', op = 'set_field'})",
                   "edit: {\"op\":\"set_field\",\"id\":\"door\",\"component\":\"Transform\","
                   "\"field\":\"yaw\",\"value\":5.0}"},
              });
}

// Relies on the arena's ticker, which sends "beat 5", "beat 10" and so on, one line per five ticks
// of at least 20 ms, so a new line comes roughly every 100 ms and limits of 1 to 3 s leave ample
// room.
TEST(TestApi, EventExpectationsAndTheirRecord) {
    Arena arena;
    run_table(arena,
              {
                  {"a matching server line", R"(
            local t = test.expectEvent("beat %d+", 3)
            assert(t:match("^beat"))
            local mark = test.eventMark()
            test.waitUntil(function() return test.eventMark() > mark end, 3)
            assert(test.expectEvent("beat", 1, mark)))",
                   std::nullopt},
                  {"a bad pattern fails at once", "test.expectEvent('(')",
                   "expectEvent: bad pattern '(': unfinished capture"},
                  {"no match in time", "test.expectEvent('never', 0.1)",
                   "expectEvent: no server event matching 'never' within 0.1 s"},
                  {"a caught failure still fails the run; the first reason stands", R"(
            pcall(test.expectEvent, "first", 0)
            pcall(test.expectEvent, "second", 0))",
                   "no server event matching 'first' within 0 s"},
                  {"the sealed string library: no replaced string.find re-enters", R"(
            string.find = function() test.log("inside") end
            test.expectEvent("x", 0))",
                   "snippet.luau:2: attempt to modify a readonly table"},
                  {"a plain error cuts its traceback", "error('boom')", "snippet.luau:1: boom"},
                  {"a syntax error", "local = 1",
                   "snippet.luau:1: Expected identifier when parsing variable name, got '='"},
                  {"log and screenshotEvery",
                   "test.log(42) test.screenshotEvery(0) test.screenshotEvery()", std::nullopt},
              });
}

}  // namespace
}  // namespace tovlen_test
