// The row checks of the blocks' manifest tables: rows in column order, and whole manifests,
// give the exact problems in order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/abilities/ability_actions.h"
#include "morva/morva-blocks/blocks/crafting/crafting_block.h"
#include "morva/morva-blocks/blocks/currency/currency_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {
namespace {

using dravo::package::Issue;
using dravo::package::Issues;

Value S(const char* text) { return Value::string(text); }
// Builds the list as the column stores it, one enumeration value per code, with repeats kept so
// that a case can list a period twice.
Value periods(std::initializer_list<std::uint16_t> codes) {
    ValueList items;
    for (std::uint16_t c : codes) items.push_back(Value::enumeration(c));
    return Value::list(std::move(items));
}
// The values stand in column order. Only the id and the periods differ between cases; the label
// and the three enumerations between them are fixed, valid values.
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
// An empty station is accepted, so a case that isn't about stations can leave it out.
ValueList recipe(const char* id, Value inputs, const char* output, const char* station = "") {
    return {S(id), std::move(inputs), S(output), Value::number(0), S(station), S("")};
}

// Each problem ends with a line break, so an empty text means no problems, and one comparison
// covers the wording, the number and the order.
std::string lines(const Issues& issues) {
    std::string text;
    for (const Issue& issue : issues) text += issue.to_string() + "\n";
    return text;
}

// The check gets the table's path and puts the row and column after it, as in `[1].id`.
TEST(TableRowChecks, Boards) {
    const std::string p = "tovlen.toml: leaderboards";
    struct Case {
        const char* name;
        std::vector<ValueList> rows;
        std::string want;
    };
    // Ids are checked over all rows first and periods after that, so a bad id in row 1 comes
    // before the periods of row 0. An id with bad syntax isn't also called a duplicate: two empty
    // ids give the syntax message twice. The alphabet and seven digits make 33 bytes, one too
    // many. A row that ends before its periods column counts as having none.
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
    // The rows hold just the id column. An id that isn't a text gets the syntax message and
    // doesn't stop the check.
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
    // Unlike the boards, recipes are checked row by row and, within a row, in column order, so the
    // missing inputs of row 0 come before the id of row 1. An item spec takes one amount,
    // "wood:2", and not a range such as "wood:1-3"; each bad input is reported separately. An
    // input that isn't a text is passed over, and a list with nothing else in it then counts as
    // empty.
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

TEST(TableRowChecks, Currencies) {
    const std::string p = "tovlen.toml: currencies";
    // Without `max` the row ends before that column, which isn't the same as a maximum of 0.
    auto row = [](Value id, std::int64_t start, std::optional<std::int64_t> max = {}) {
        ValueList r = {std::move(id), S(""), S(""), Value::integer(start)};
        if (max) r.push_back(Value::integer(*max));
        return r;
    };
    // `ore` starts at 5 with a maximum of 0 and is refused, so 0 is a real limit. `gold` starts at
    // 999 with no maximum column and passes. `coin` and `coins` are well formed but reserved.
    const std::vector<ValueList> rows = {
        row(S("wood"), 0),   row(S("Gems"), 0),         row(S("coins"), 0),
        row(S("coin"), 0),   row(S("wood"), 0),         row(S("food"), 10, 5),
        row(S("ore"), 5, 0), row(Value::integer(1), 0), row(S("gold"), 999),
    };
    // Each faulty row gives one problem, in row order, and the path stops at the row without
    // naming a column. The numeric id of row 7 is shown as an empty text.
    EXPECT_EQ(lines(check_currency_rows(p, rows)),
              p + "[1]: \"Gems\" is not a currency id ([a-z0-9_], 1 to 32 bytes)\n" + p +
                  "[2]: \"coins\" is the Wallet's name: pick another id\n" + p +
                  "[3]: \"coin\" is the Wallet's name: pick another id\n" + p +
                  "[4]: duplicate currency id \"wood\"\n" + p +
                  "[5]: food: `start` is above `max`\n" + p + "[6]: ore: `start` is above `max`\n" +
                  p + "[7]: \"\" is not a currency id ([a-z0-9_], 1 to 32 bytes)\n");
}

// A status may not take the name of a built-in one, as `shielded` and `protected` do, though
// `slow` is free to use. Duplicates are found across the rows between them: `burn` in row 3
// repeats row 0.
TEST(TableRowChecks, Statuses) {
    const std::string p = "tovlen.toml: status";
    const std::vector<ValueList> rows = {{S("burn")},         {S("Burn")}, {S("shielded")},
                                         {S("burn")},         {S("")},     {S("protected")},
                                         {Value::integer(4)}, {S("slow")}};
    EXPECT_EQ(lines(check_status_rows(p, rows)),
              p + "[1].id: status id \"Burn\" must match [a-z0-9_]{1,32}\n" + p +
                  "[2].id: \"shielded\" is a built-in status\n" + p +
                  "[3].id: duplicate status id \"burn\"\n" + p +
                  "[4].id: status id \"\" must match [a-z0-9_]{1,32}\n" + p +
                  "[5].id: \"protected\" is a built-in status\n" + p +
                  "[6].id: status id \"\" must match [a-z0-9_]{1,32}\n");
}

// An `[[abilities]]` row: id, label, icon, key, kind (dash 0 ... blink 7), then the effect.
ValueList ability(const char* id, const char* key, std::uint16_t kind, const char* effect = "",
                  const char* label = "", const char* icon = "") {
    // The three numbers after the kind only fill their columns, so that the effect lands in the
    // ninth; no case depends on them.
    return {S(id),
            S(label),
            S(icon),
            S(key),
            Value::enumeration(kind),
            Value::number(1),
            Value::number(0),
            Value::number(0),
            S(effect)};
}

// Each ability row becomes one action with the same id. What the row leaves empty is filled in:
// the label from the id, the icon from the kind and the key from a list of spare letters.
TEST(TableRowChecks, AbilityActions) {
    const std::vector<ValueList> rows = {ability("dash", "", 0), ability("nova", "", 3, "", "Nova"),
                                         ability("heal", "q", 1, "", "", "cross"),
                                         ability("wall", "", 6)};
    const std::vector<dravo::package::ActionDef> actions =
        ability_action_defs(read_ability_rows(rows));
    // Later lines index both `want` and `rows` by action, so the count has to be right before the
    // loop runs.
    ASSERT_EQ(actions.size(), 4u);
    struct Want {
        const char* label;
        const char* icon;
        char32_t key;
        std::uint8_t priority;
    };
    // `heal` is the third row, yet its "q" is already withheld from `dash` in the first, so
    // explicit keys are gathered before spare letters are handed out. An explicit icon also wins,
    // as `cross` does. The priority is the row's position counted from 1.
    const Want want[] = {{"dash", "feather", 'x', 1},  // the explicit "q" is skipped
                         {"Nova", "lightning", 'z', 2},
                         {"heal", "cross", 'q', 3},
                         {"wall", "wand", 'v', 4}};
    for (std::size_t n = 0; n < actions.size(); ++n) {
        EXPECT_EQ(actions[n].id, text_of(&rows[n][0])) << n;
        EXPECT_EQ(actions[n].label, want[n].label) << n;
        EXPECT_EQ(actions[n].icon, want[n].icon) << n;
        EXPECT_EQ(actions[n].key, want[n].key) << n;
        EXPECT_EQ(actions[n].priority, want[n].priority) << n;
        EXPECT_EQ(actions[n].slot, dravo::package::ActionSlot::Right) << n;
        EXPECT_FALSE(actions[n].hold) << n;
    }
    // Past the eight spare letters an ability has no key; priorities stop at 9.
    std::vector<ValueList> many;
    // None of the ten rows sets a key, so each one draws on the spare letters.
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) {
        many.push_back(ability(id, "", 6));
    }
    const std::vector<dravo::package::ActionDef> ten = ability_action_defs(read_ability_rows(many));
    // The eighth ability takes the last spare letter, and the ninth is left without a key.
    EXPECT_EQ(ten[7].key, U'y');
    EXPECT_FALSE(ten[8].key);
    // The tenth row would get priority 10 but is held at 9.
    EXPECT_EQ(ten[9].priority, 9);
}

// A row gives at most one problem, the first that applies. `look` is both a built-in name and an
// area ability without an effect, and just the name is reported.
TEST(TableRowChecks, Abilities) {
    const std::string p = "tovlen.toml: abilities";
    // Ability ids follow the rule for action ids, [a-z_]{1,16}, which is shorter than that of the
    // other tables and has no digits. The buff `rage` passes because its effect is given; the area
    // ability `nova` fails without one.
    const std::vector<ValueList> rows = {
        ability("dash", "", 0),
        ability("jump", "", 0),           // a built-in action
        ability("Big", "", 0),            // not an action id
        ability("dash", "", 0),           // a repeat
        ability("nova", "", 3),           // an area ability without an effect
        ability("rage", "", 5, "angry"),  // a buff with its effect
        ability("kick", "w", 0),          // a movement key
        ability("look", "", 3),           // built in, before the missing effect
        ability("aura", "", 5, "", "Aura", "Bad Icon"),
    };
    EXPECT_EQ(lines(check_ability_rows(p, rows)),
              p + "[1]: \"jump\" is a built-in action; pick another ability id\n" + p +
                  "[2]: action id \"Big\" must match [a-z_]{1,16}\n" + p +
                  "[3]: duplicate ability id \"dash\"\n" + p +
                  "[4]: nova: a area ability needs an effect\n" + p +
                  "[6]: kick: key must be a lowercase letter other than w, a, s, d, e, f and h\n" +
                  p + "[7]: \"look\" is a built-in action; pick another ability id\n" + p +
                  "[8]: aura: icon must be an icon name like \"reload\"\n");
}

// Every table's check runs when a manifest is read, on the fitted rows, at the table's path.
TEST(TableRowChecks, ManifestTables) {
    // These keys come first so that they stay at the top level and don't fall into a block's
    // table.
    const std::string head = "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";
    // Opens a block at version 1. Cases join several pins and then their tables, each part
    // starting with its own header.
    auto pin = [](std::string_view block) {
        return fmt::format("[blocks.{}]\nversion = \"1\"\n", block);
    };
    struct Case {
        const char* name;
        std::string body;
        std::string problems;
    };
    // Problems come by table and not in the order of the text: achievements before leaderboards,
    // though the body lists them the other way round. Columns that a row leaves out are filled
    // before the check, so the board `kills` passes without periods, while a bare short row fails
    // in the Boards test. The same holds for the second `nova`: without a `kind` it is reported as
    // a duplicate and not for a missing effect. Ids need to be unique within one table only, so a
    // map and a mode may both be `ffa`.
    const Case cases[] = {
        {"boards and badges",
         pin("leaderboards") +
             "[[leaderboards]]\nid = \"fastest\"\nperiods = [\"daily\", \"daily\"]\n"
             "[[leaderboards]]\nid = \"fastest\"\n"
             "[[achievements]]\nid = \"Finisher\"\n",
         "tovlen.toml: achievements[0].id: a achievement id is [a-z0-9_]{1,32}\n"
         "tovlen.toml: leaderboards[1].id: duplicate board id \"fastest\"\n"
         "tovlen.toml: leaderboards[0].periods: each period is listed once\n"},
        {"sound boards", pin("leaderboards") + "[[leaderboards]]\nid = \"kills\"\n", ""},
        {"recipes",
         pin("inventory") + pin("crafting") +
             "[[recipes]]\nid = \"planks\"\ninputs = [\"wood:1-2\"]\noutput = \"plank:2\"\n",
         "tovlen.toml: recipes[0].inputs: \"wood:1-2\" is not an item spec (\"wood\" or "
         "\"wood:2\")\n"},
        {"currencies", pin("currency") + "[[currencies]]\nid = \"gems\"\nstart = 9\nmax = 3\n",
         "tovlen.toml: currencies[0]: gems: `start` is above `max`\n"},
        {"maps and modes share no ids but repeat their own",
         pin("rounds") + pin("lobby") +
             "[[maps]]\nid = \"ffa\"\n[[maps]]\nid = \"ffa\"\n[[modes]]\nid = \"ffa\"\n"
             "[[modes]]\nid = \"Big-Map\"\n",
         "tovlen.toml: maps[1].id: duplicate id \"ffa\"\n"
         "tovlen.toml: modes[1].id: an id is [a-z0-9_]{1,32}\n"},
        {"statuses", pin("health") + pin("abilities") + "[[status]]\nid = \"protected\"\n",
         "tovlen.toml: status[0].id: \"protected\" is a built-in status\n"},
        {"abilities",
         pin("health") + pin("abilities") +
             "[[abilities]]\nid = \"nova\"\nkind = \"area\"\n[[abilities]]\nid = \"nova\"\n",
         "tovlen.toml: abilities[0]: nova: a area ability needs an effect\n"
         "tovlen.toml: abilities[1]: duplicate ability id \"nova\"\n"},
        {"perks",
         pin("save") + pin("progression") +
             "[[perks]]\nid = \"swift\"\n[[perks]]\nid = \"swift\"\n[[perks]]\nid = \"\"\n",
         "tovlen.toml: perks[1].id: duplicate perk id \"swift\"\n"
         "tovlen.toml: perks[2].id: a perk id is [a-z0-9_]{1,32}\n"},
        {"courses",
         pin("runs") +
             "[[courses]]\nid = \"ring\"\n[[courses]]\nid = \"ring\"\n[[courses]]\nlaps = 2\n",
         "tovlen.toml: courses[1].id: course \"ring\" is listed twice\ntovlen.toml: courses[2].id: "
         "a course needs an id\n"},
    };
    for (const Case& c : cases) {
        auto value = dravo::package::parse_toml_value("tovlen.toml", head + c.body);
        // Parsing and reading must succeed first, which shows that the problems compared below
        // come from the settings check and not from an earlier stage.
        ASSERT_TRUE(value) << c.name;
        auto manifest = dravo::package::read_manifest(*value);
        ASSERT_TRUE(manifest) << c.name;
        auto result = check_block_settings(manifest->blocks, manifest->tables, {});
        // `error()` may be read only when the result holds no value, so success is turned into the
        // empty text that sound cases expect.
        EXPECT_EQ(result ? "" : lines(result.error()), c.problems) << c.name;
    }
}

}  // namespace
}  // namespace morva::blocks
