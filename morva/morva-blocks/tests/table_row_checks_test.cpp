// The row checks of the boards, badges and recipes tables: rows in column order → the exact
// problems, in order.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/crafting/crafting_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"

namespace morva::blocks {
namespace {

using dravo::package::Issue;
using dravo::package::Issues;

Value S(const char* text) { return Value::string(text); }
Value periods(std::initializer_list<std::uint16_t> codes) {
    ValueList items;
    for (std::uint16_t c : codes) items.push_back(Value::enumeration(c));
    return Value::list(std::move(items));
}
ValueList board(const char* id, Value periods_value) {
    return {S(id),
            S("Board"),
            Value::enumeration(1),
            Value::enumeration(0),
            Value::enumeration(0),
            std::move(periods_value)};
}
Value texts(std::initializer_list<const char*> items) {
    ValueList out;
    for (const char* t : items) out.push_back(S(t));
    return Value::list(std::move(out));
}
ValueList recipe(const char* id, Value inputs, const char* output, const char* station = "") {
    return {S(id), std::move(inputs), S(output), Value::number(0), S(station), S("")};
}

std::string lines(const Issues& issues) {
    std::string text;
    for (const Issue& issue : issues) text += issue.to_string() + "\n";
    return text;
}

TEST(TableRowChecks, Boards) {
    const std::string p = "tovlen.toml: leaderboards";
    struct Case {
        const char* name;
        std::vector<ValueList> rows;
        std::string want;
    };
    const Case cases[] = {
        {"sound rows", {board("fastest", periods({0, 2})), board("kills", periods({1}))}, ""},
        {"a duplicate id is reported on the later row",
         {board("fastest", periods({0})), board("fastest", periods({0}))},
         p + "[1].id: duplicate board id \"fastest\"\n"},
        {"capital letters and 33 bytes are no ids",
         {board("Fast", periods({0})), board("abcdefghijklmnopqrstuvwxyz0123456", periods({0}))},
         p + "[0].id: a board id is [a-z0-9_]{1,32}\n" + p +
             "[1].id: a board id is [a-z0-9_]{1,32}\n"},
        {"a repeated bad id gives the syntax message each time",
         {board("", periods({0})), board("", periods({0}))},
         p + "[0].id: a board id is [a-z0-9_]{1,32}\n" + p +
             "[1].id: a board id is [a-z0-9_]{1,32}\n"},
        {"periods: none, then one twice",
         {board("a", periods({})), board("b", periods({1, 1}))},
         p + "[0].periods: a board needs at least one period: all, daily or weekly\n" + p +
             "[1].periods: each period is listed once\n"},
        {"id problems come before every periods problem",
         {board("ok", periods({})), board("Bad", periods({}))},
         p + "[1].id: a board id is [a-z0-9_]{1,32}\n" + p +
             "[0].periods: a board needs at least one period: all, daily or weekly\n" + p +
             "[1].periods: a board needs at least one period: all, daily or weekly\n"},
        {"a short row has no periods",
         {{S("short")}},
         p + "[0].periods: a board needs at least one period: all, daily or weekly\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(check_board_rows(p, c.rows)), c.want) << c.name;
}

TEST(TableRowChecks, Achievements) {
    const std::string p = "tovlen.toml: achievements";
    const std::vector<ValueList> rows = {{S("finisher")}, {S("finisher")}, {Value::integer(3)}};
    EXPECT_EQ(lines(check_achievement_rows(p, rows)),
              p + "[1].id: duplicate achievement id \"finisher\"\n" + p +
                  "[2].id: a achievement id is [a-z0-9_]{1,32}\n");
}

TEST(TableRowChecks, Recipes) {
    const std::string p = "tovlen.toml: recipes";
    struct Case {
        const char* name;
        std::vector<ValueList> rows;
        std::string want;
    };
    const Case cases[] = {
        {"sound rows",
         {recipe("planks", texts({"wood"}), "plank:2"),
          recipe("axe", texts({"plank:3", "stone"}), "axe", "workbench")},
         ""},
        {"a duplicate id",
         {recipe("planks", texts({"wood"}), "plank"), recipe("planks", texts({"wood"}), "plank")},
         p + "[1].id: duplicate recipe id \"planks\"\n"},
        {"no inputs, a range input, a bad output and station, in column order",
         {recipe("x", texts({}), "plank"),
          recipe("Y", texts({"wood:1-3", "stone", "Bad"}), "", "Work Bench")},
         p + "[0].inputs: a recipe needs at least one input\n" + p +
             "[1].id: a recipe id is [a-z0-9_]{1,32}\n" + p +
             "[1].inputs: \"wood:1-3\" is not an item spec (\"wood\" or \"wood:2\")\n" + p +
             "[1].inputs: \"Bad\" is not an item spec (\"wood\" or \"wood:2\")\n" + p +
             "[1].output: \"\" is not an item spec (\"wood\" or \"wood:2\")\n" + p +
             "[1].station: a station kind is [a-z0-9_]{1,32}\n"},
        {"inputs that are not texts are left out",
         {{S("r"), Value::list({Value::integer(2)}), S("plank")}},
         p + "[0].inputs: a recipe needs at least one input\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(check_recipe_rows(p, c.rows)), c.want) << c.name;
}

}  // namespace
}  // namespace morva::blocks
