// Texts past a parameter's or a field's limit from Luau, on a real world: a block call's text is
// cut to its parameter's limit on a character boundary and the call goes ahead with the cut text,
// a component field keeps what its limit holds, and a text that is not UTF-8 is refused wherever
// its bad bytes lie. Parameters whose function judges the text itself keep their own answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::script {
namespace {

using morva::schema::Value;

const std::string k_manifest =
    "[blocks.puzzles]\nversion = \"1\"\n[blocks.inventory]\nversion = \"1\"\n";

// A host over a world with the puzzles and inventory blocks, a joined player and a lever whose
// id is 32 times "a" (the most a node id holds).
struct LongTextScripts : testing::HostFixture {
    LongTextScripts() {
        morva::blocks::testing::EconomyWorld made(k_manifest);
        made.join();
        made.spawn({{"Lever", {Value::string(std::string(32, 'a'))}}});
        world = std::move(made.world);
        sync();
    }

    /// Loads `source` as the server's main script, with `p` the player (holding a `Note` whose
    /// `text` holds 256 bytes), `lever` the lever, `a32` its id and `note(text)`, which sets the
    /// note's text and gives its length; gives its log lines and then its errors.
    std::vector<std::string> load_main(const std::string& source) {
        const std::string prelude =
            "local Puzzles = require(\"@blocks/puzzles\")\n"
            "local inventory = require(\"@blocks/inventory\")\n"
            "local p, lever = Players.all()[1], World.query(\"Lever\")[1]\n"
            "local a32 = string.rep(\"a\", 32)\n"
            "World.component(\"Note\", {text = \"\"})\n"
            "World.add(p, \"Note\", {})\n"
            "local function note(text)\n"
            "    World.set(p, \"Note\", \"text\", text)\n"
            "    return #World.get(p, \"Note\").text\n"
            "end\n";
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", prelude + source}},
            world);
        std::vector<std::string> lines = take_log();
        if (errors) {
            for (const ScriptError& error : *errors) lines.push_back("error: " + error.message);
        }
        return lines;
    }

    /// Steps the world and the scripts `ticks` times; gives the log lines.
    std::vector<std::string> step(int ticks) {
        std::vector<std::string> lines;
        for (int i = 0; i < ticks; ++i) {
            const auto events = morva::world::step_world(world);
            sync();
            for (std::string& line : step_scripts(host, world, events, {}).log_lines) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
};

// Each case is one Luau expression whose values are logged; a refused call logs false and its
// error through pcall. Puzzle ids and item names hold 32 bytes, the Note's inferred text 256.
TEST(LongTexts, ACallOrAFieldCutsALongTextAndRefusesOneThatIsNotUtf8) {
    struct Case {
        const char* name;
        const char* expression;
        std::string logged;
    };
    const std::string no_node = "false no puzzle node has the id ";
    const std::string not_utf8 = "false puzzles.state: argument id: expected UTF-8 text";
    const Case cases[] = {
        // A block call: the native names the id it was given.
        {"at the limit", "pcall(Puzzles.state, string.rep('b', 32))",
         no_node + "\"" + std::string(32, 'b') + "\""},
        {"one byte past", "pcall(Puzzles.state, string.rep('b', 33))",
         no_node + "\"" + std::string(32, 'b') + "\""},
        {"a character across the limit", "pcall(Puzzles.state, string.rep('b', 31) .. '\\u{e9}')",
         no_node + "\"" + std::string(31, 'b') + "\""},
        {"bad UTF-8 before the cut", "pcall(Puzzles.state, 'b\\xff' .. string.rep('b', 40))",
         not_utf8},
        {"bad UTF-8 right at the cut", "pcall(Puzzles.state, string.rep('b', 32) .. '\\xff')",
         not_utf8},
        {"bad UTF-8 only far past the cut", "pcall(Puzzles.state, string.rep('b', 300) .. '\\xff')",
         not_utf8},
        {"another block's call", "inventory.give(p, string.rep('c', 33), 1)", "1"},
        {"the item its first 32 bytes name", "inventory.count(p, string.rep('c', 32))", "1"},
        // `count` cuts a longer name as `give` cuts it, finding the item given.
        {"a longer name, cut as give cuts it", "inventory.count(p, string.rep('c', 33))", "1"},
        {"bad UTF-8 past the cut of an item name",
         "pcall(inventory.give, p, string.rep('c', 40) .. '\\xff', 1)",
         "false inventory.give: argument item: expected UTF-8 text"},
        // A component field.
        {"a field at its limit", "note(string.rep('d', 256))", "256"},
        {"a field one byte past", "note(string.rep('d', 257))", "256"},
        {"a character across a field's limit", "note(string.rep('d', 255) .. '\\u{e9}')", "255"},
        {"a field's text with bad UTF-8 before the cut",
         "pcall(World.set, p, 'Note', 'text', '\\xff' .. string.rep('d', 300))",
         "false World.set: Note.text: expected UTF-8 text"},
        {"a field's text with bad UTF-8 only past the cut",
         "pcall(World.set, p, 'Note', 'text', string.rep('d', 300) .. '\\xff')",
         "false World.set: Note.text: expected UTF-8 text"},
        {"a component's text with bad UTF-8 only past the cut",
         "pcall(World.add, p, 'Note', {text = string.rep('d', 300) .. '\\xff'})",
         "false World.add: Note.text: expected UTF-8 text"},
        {"the field after the refusals", "#World.get(p, 'Note').text", "255"},
    };
    std::string source;
    for (const Case& c : cases) source += std::string("log(") + c.expression + ")\n";
    LongTextScripts f;
    const std::vector<std::string> lines = f.load_main(source);
    ASSERT_EQ(lines.size(), std::size(cases)) << (lines.empty() ? "" : lines.back());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k], std::string("main: ") + cases[k].logged) << cases[k].name;
    }
}

// A lever's id past the limit reaches the lever its first 32 bytes name: setting it with 34 bytes
// turns that lever on, and its state read with 33 bytes follows it.
TEST(LongTexts, APuzzleCallWithALongIdReachesTheLeverItsFirstBytesName) {
    LongTextScripts f;
    EXPECT_EQ(f.load_main(R"(
        log(Puzzles.state(a32 .. "b"))
        Puzzles.set(a32 .. "bb", true)
        log(World.get(lever, "Lever").on)
        task.delay(0.2, function() log(Puzzles.state(a32 .. "b"), Puzzles.state(a32)) end)
    )"),
              (std::vector<std::string>{"main: false", "main: true"}));
    EXPECT_EQ(f.step(10), std::vector<std::string>{"main: true true"});
}

}  // namespace
}  // namespace dravo::script
