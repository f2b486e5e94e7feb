/*
 * Runs the command reader over small JSON lists and compares both halves of its result: the
 * surviving commands and the exact issues with their paths. A table of cases holds the input, a
 * check on the commands and the expected issues, and one loop at the end drives them all. Every
 * list is read under the path "p", so the issue paths start with p[index].
 */
#include "morva/morva-kit-rpg/book/command_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "dravo/dravo-package/values/data_text.h"

namespace morva::kit_rpg {
namespace {

using dravo::package::Issue;
using rpg::CommandKind;
using rpg::EventCommand;
using rpg::StepDir;

// Parses the JSON and reads it as a command list. The reading has to finish in here, because the
// list pointer leads into the local value.
ReadCommands read_json(std::string_view json) {
    auto value = dravo::package::parse_json_value("test.json", json);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The next lines therefore still have to cope with a failed parse, which gives an
    // empty result.
    EXPECT_TRUE(value.has_value()) << json;
    const auto* list = value ? value->as_list() : nullptr;
    return list ? read_event_commands(*list, "p") : ReadCommands{};
}

// One input with what must come of it. The issues are compared as a whole, so their order, paths
// and wording all count.
struct Case {
    std::string_view json;
    std::function<void(const std::vector<EventCommand>&)> check;
    Issues issues;
};

// Each check asserts the size before it indexes, so a command wrongly left out fails the check
// instead of reading past the end.
TEST(CommandReader, KindsDefaultsAndLeftOut) {
    const std::vector<Case> cases{
        {R"([{"cmd":"gold"},{"cmd":"gold","add":-2.5},{"cmd":"gold","add":2.5}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 3u);
             EXPECT_EQ(c[0].kind, CommandKind::Gold);
             // A missing add is 0. Halves round away from zero: -2.5 becomes -3 and 2.5 becomes 3.
             EXPECT_EQ(c[0].add, 0);
             EXPECT_EQ(c[1].add, -3);
             EXPECT_EQ(c[2].add, 3);
         },
         {}},
        {R"([{"cmd":"give_item","item":"potion","count":0},{"cmd":"take_item","item":5,"count":-4},
            {"cmd":"inn","price":-10},{"cmd":"gold","add":1e300}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 4u);
             // Counts of 0 and -4 are both raised to 1, and a price of -10 to 0. The numeric item
             // 5 becomes the text "5", and 1e300 stops at the largest 64-bit value.
             EXPECT_EQ(c[0].count, 1);
             EXPECT_EQ(c[1].item, "5");
             EXPECT_EQ(c[1].count, 1);
             EXPECT_EQ(c[2].price, 0);
             EXPECT_EQ(c[3].add, INT64_MAX);
         },
         {}},
        {R"([{"cmd":"wait","seconds":600},{"cmd":"wait","seconds":"long"},{"cmd":"wait","seconds":-1}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 3u);
             // Seconds are held between 0 and 60: 600 becomes 60 and -1 becomes 0. A text in place
             // of the number falls back to 0.5.
             EXPECT_EQ(c[0].seconds, 60);
             EXPECT_EQ(c[1].seconds, 0.5);
             EXPECT_EQ(c[2].seconds, 0);
         },
         {}},
        {R"([{"cmd":"travel","map":"town"},{"cmd":"travel","map":"cave","x":4294967297.2,"y":-1,
             "facing":"left"},{"cmd":"travel","map":"x","facing":"north"},{"cmd":"travel","map":"x",
             "facing":3}])",
         [](const auto& c) {
             // The two travels with a bad facing are gone, so four inputs leave two commands.
             // Issue paths keep the input's index, p[2] and p[3], not the place in the result.
             ASSERT_EQ(c.size(), 2u);
             EXPECT_EQ(c[0].map, "town");
             EXPECT_EQ(c[0].x, 0);
             EXPECT_EQ(c[0].y, 0);
             EXPECT_EQ(c[0].facing, StepDir::Down);
             // 4294967297.2 is 2^32 + 1.2; it comes out as 1, the low 32 bits of the rounded
             // number.
             EXPECT_EQ(c[1].x, 1);
             EXPECT_EQ(c[1].y, -1);
             EXPECT_EQ(c[1].facing, StepDir::Left);
         },
         {{"p[2]", "facing \"north\" is not up, down, left or right; the command is left out"},
          {"p[3]", "facing is up, down, left or right; the command is left out"}}},
        {R"([{"cmd":"choice","options":[]},{"cmd":"choice","options":"Yes"},
            {"cmd":"choice","options":["a","b","c"],"branches":[[{"cmd":"heal"}],[{"cmd":"gold"},
             {"cmd":"set_flag"}]],"text":"Pick"}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 2u);
             // A single text counts as a list of one option. The empty list before it costs the
             // whole command, so this is the second input.
             EXPECT_EQ(c[0].options, std::vector<std::string>{"Yes"});
             EXPECT_TRUE(c[0].branches.empty());
             EXPECT_EQ(c[1].options.size(), 3u);
             // Three options with two branches is accepted, and the missing branch is not filled
             // in.
             ASSERT_EQ(c[1].branches.size(), 2u);
             EXPECT_EQ(c[1].branches[0].at(0).kind, CommandKind::Heal);
             // The set_flag without a name is dropped from its branch alone; the gold beside it
             // and the choice itself stay.
             EXPECT_EQ(c[1].branches[1].size(), 1u);
             EXPECT_EQ(c[1].text, "Pick");
             // Two choices plus the heal and the gold inside the second one make 4.
             EXPECT_EQ(flatten_commands(c).size(), 4u);
         },
         {{"p[0]", "a choice needs options; the command is left out"},
          {"p[2].branches[1][1]", "it needs name; the command is left out"}}},
        {R"([{"cmd":"cheer","text":"hooray","loud":true,"n":2,"o":{}},{"cmd":7},{"cmd":"TEXT"}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 3u);
             // An unknown name is kept as a Script command, with the warning as its only mark. Its
             // other keys become args sorted by key, without cmd itself; a nested table turns into
             // an empty text.
             EXPECT_EQ(c[0].kind, CommandKind::Script);
             EXPECT_EQ(c[0].name, "cheer");
             EXPECT_EQ(c[0].args, (std::vector<std::pair<std::string, std::string>>{
                                      {"loud", "true"}, {"n", "2"}, {"o", ""}, {"text", "hooray"}}));
             EXPECT_EQ(c[1].name, "7");
             EXPECT_TRUE(c[1].args.empty());
             // Names are case sensitive, so "TEXT" is not the text command.
             EXPECT_EQ(c[2].name, "TEXT");
         },
         {{"p[0]", "\"cheer\" is not an engine command; it runs Rpg.onCommand(\"cheer\") if a "
                   "script has one"},
          {"p[1]", "\"7\" is not an engine command; it runs Rpg.onCommand(\"7\") if a script has "
                   "one"},
          {"p[2]", "\"TEXT\" is not an engine command; it runs Rpg.onCommand(\"TEXT\") if a "
                   "script has one"}}},
        {R"([3,{"text":"hi"},{"cmd":""},{"cmd":true},{"cmd":"recruit","hero":""},{"cmd":"effect"}])",
         [](const auto& c) { EXPECT_TRUE(c.empty()); },
         {{"p[0]", "a command is a table with a cmd; the command is left out"},
          {"p[1]", "a command needs cmd; the command is left out"},
          {"p[2]", "a command needs cmd; the command is left out"},
          {"p[3]", "a command needs cmd; the command is left out"},
          {"p[4]", "it needs hero; the command is left out"},
          {"p[5]", "it needs name; the command is left out"}}},
        {R"([{"cmd":"move","path":["up",3,"left"],"wait":false},{"cmd":"move","path":["up","north"]},
            {"cmd":"move","target":"","path":"right"},{"cmd":"face","target":12,"dir":"up"},
            {"cmd":"face","dir":"sideways"}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 3u);
             // An item that is no text, here the 3, is skipped, while a wrong word such as "north"
             // in the next input drops the whole move.
             EXPECT_EQ(c[0].path, (std::vector<StepDir>{StepDir::Up, StepDir::Left}));
             EXPECT_FALSE(c[0].wait);
             EXPECT_EQ(c[0].target, "this");
             EXPECT_EQ(c[1].path, std::vector<StepDir>{StepDir::Right});
             EXPECT_TRUE(c[1].wait);
             EXPECT_EQ(c[1].target, "this");
             EXPECT_EQ(c[2].kind, CommandKind::Face);
             EXPECT_EQ(c[2].target, "12");
             EXPECT_EQ(c[2].dir, StepDir::Up);
         },
         {{"p[1]", "path step \"north\" is not up, down, left or right; the command is left out"},
          {"p[4]", "dir \"sideways\" is not up, down, left or right; the command is left out"}}},
        {R"([{"cmd":"set_flag","name":"door","value":false},{"cmd":"set_flag","name":"lamp","value":0},
            {"cmd":"set_var","name":"n","add":2},{"cmd":"set_var","name":"m","value":1.5},
            {"cmd":"battle","troop":"slimes","can_flee":false,"on_defeat":"continue"},
            {"cmd":"text","speaker":"Ann","text":2.5},{"cmd":"shop","items":["potion",1,"ether"]},
            {"cmd":"script","name":"open","args":{"cmd":"x","b":false}},{"cmd":"sound","name":"ding"}])",
         [](const auto& c) {
             ASSERT_EQ(c.size(), 9u);
             EXPECT_FALSE(c[0].on);
             // Only a bool false turns the flag off; the number 0 is no bool, so it reads as true.
             EXPECT_TRUE(c[1].on);
             // An absent value stays nullopt, which keeps a set_var that only adds apart from one
             // that sets 0.
             EXPECT_EQ(c[2].value, std::nullopt);
             EXPECT_EQ(c[2].add, 2);
             EXPECT_EQ(c[3].value, 2);
             EXPECT_FALSE(c[4].can_flee);
             EXPECT_EQ(c[4].on_defeat, "continue");
             EXPECT_EQ(c[5].speaker, "Ann");
             EXPECT_EQ(c[5].text, "2.5");
             // The number 1 is skipped in a shop's list, though a single item given as a number is
             // turned into text.
             EXPECT_EQ(c[6].items, (std::vector<std::string>{"potion", "ether"}));
             // Here args is a table of its own, so a key named cmd inside it is kept.
             EXPECT_EQ(c[7].args, (std::vector<std::pair<std::string, std::string>>{
                                      {"b", "false"}, {"cmd", "x"}}));
             EXPECT_EQ(c[8].kind, CommandKind::Sound);
         },
         {}},
    };
    for (const Case& c : cases) {
        // Adds the input to any failure message, since all cases share the same loop.
        SCOPED_TRACE(c.json);
        const ReadCommands read = read_json(c.json);
        // A failed ASSERT inside the check leaves only the lambda, so the issues are still
        // compared and the later cases still run.
        c.check(read.commands);
        EXPECT_EQ(read.issues, c.issues);
    }
}

}  // namespace
}  // namespace morva::kit_rpg
