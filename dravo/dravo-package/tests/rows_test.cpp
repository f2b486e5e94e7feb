/*
 * Checks the readers and writers of single action and item rows, apart from the manifest around
 * them. Each row is a small TOML document that row() turns into a table; parse_action and
 * parse_item then return the definition and report issues through a list the caller owns, under
 * the path "p". The round trips write a definition back to a table and read it again, which must
 * give an equal value, and they show that defaults are left out of the written table.
 */
#include <gtest/gtest.h>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/item_def.h"

namespace dravo::package {
namespace {

// The name "row" would only show up in a syntax error; the issue paths in these tests come from
// the path given to the row parsers.
DataValue row(const std::string& text) {
    auto value = parse_toml_value("row", text);
    EXPECT_TRUE(value);
    return value ? *value : DataValue();
}

TEST(ActionRows, Problems) {
    struct Case {
        std::string text;
        Issues issues;
    };
    const std::string at = "p";
    // jump and primary are built-in actions here: they take a slot but no press keys, and of two
    // such keys only the first, cooldown, is reported. An id of the wrong type gives two issues,
    // since it then also counts as missing. A key is measured in characters, so "é" passes
    // although UTF-8 needs two bytes for it. The upper limits are inclusive: priority 255 and
    // cooldown 600 pass, 256 and 600.5 don't.
    std::vector<Case> cases = {
        {"id = \"jump\"\nslot = \"off\"", {}},
        {"id = \"jump\"\nwhen = \"grounded\"",
         {{"p.when", "only a game action can declare a press"}}},
        {"id = \"primary\"\ncooldown = 1\nmove = {}",
         {{"p.cooldown", "only a game action can declare a press"}}},
        {"id = 5", {{"p.id", "must be a string"}, {"p.id", "missing"}}},
        {"label = \"x\"", {{"p.id", "missing"}}},
        {"id = \"a\"\nkey = \"ab\"", {{"p.key", "must be one character"}}},
        {"id = \"a\"\nkey = \"\"", {{"p.key", "must be one character"}}},
        {"id = \"a\"\nkey = \"é\"", {}},
        {"id = \"a\"\nkey = 1", {{"p.key", "must be a string"}}},
        {"id = \"a\"\npriority = 2.5", {{"p.priority", "must be a whole number"}}},
        {"id = \"a\"\npriority = -1", {{"p.priority", "must be a whole number"}}},
        {"id = \"a\"\npriority = 256", {{"p.priority", "must be a whole number"}}},
        {"id = \"a\"\npriority = 255", {}},
        {"id = \"a\"\nslot = \"left\"", {}},
        {"id = \"a\"\nslot = \"top\"",
         {{"p.slot", "must be button, right, left_tap, right_tap or off"}}},
        {"id = \"a\"\nslot = 1", {{"p.slot", "must be a string"}}},
        {"id = \"a\"\ncooldown = 600", {}},
        {"id = \"a\"\ncooldown = 600.5", {{"p.cooldown", "must be 0 to 600 seconds"}}},
        {"id = \"a\"\ncooldown = \"3\"", {{"p.cooldown", "must be 0 to 600 seconds"}}},
        {"id = \"a\"\nwhen = \"never\"", {{"p.when", "must be any, grounded or airborne"}}},
        {"id = \"a\"\nhold = 1", {{"p.hold", "must be true or false"}}},
        {"id = \"a\"\nsize = 1", {{"p.size", "unknown key"}}},
    };
    for (const Case& c : cases) {
        // A new list for each case keeps earlier issues out of the comparison.
        Issues issues;
        parse_action(row(c.text), at, issues);
        EXPECT_EQ(issues, c.issues) << c.text;
    }
}

TEST(ActionRows, PressAndRoundTrip) {
    Issues issues;
    auto action = parse_action(
        row("id = \"boost\"\nwhen = \"any\"\ncooldown = 3\nmove = { speed = 2 }\nkey = \"é\"\n"
            "slot = \"right\"\nhold = true\npriority = 2\nlabel = \"Boost!\""),
        "p", issues);
    ASSERT_TRUE(action);
    EXPECT_TRUE(issues.empty());
    // The press holds cooldown, move and when, in key order and not in the order written; the
    // other keys go to their own fields.
    ASSERT_EQ(action->press.size(), 3u);
    EXPECT_EQ(action->press[0].key, "cooldown");
    EXPECT_EQ(action->press[2].key, "when");
    EXPECT_EQ(action->key, U'é');
    auto back = parse_action(action_to_table(*action), "p", issues);
    EXPECT_EQ(back, action);
    // Only the id is written, because fields still at their defaults are left out.
    EXPECT_EQ(action_to_table(new_action("reload")), DataValue(DataMap{{"id", "reload"}}));
}

TEST(ItemRows, DefaultsAndProblems) {
    Issues issues;
    auto item = parse_item(row("id = \"iron_sword\""), "p", issues);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "Iron sword");
    // An absent cooldown stays unset, which is not the same as 0.
    EXPECT_EQ(item->cooldown, std::nullopt);
    EXPECT_EQ(item_to_table(*item), DataValue(DataMap{{"id", "iron_sword"}}));
    EXPECT_EQ(default_item("x").name, "X");
    // Underscores become spaces, but the first letter is left alone here: "é" isn't capitalised,
    // while "x" is.
    EXPECT_EQ(default_item("élan_vital").name, "élan vital");

    struct Case {
        std::string text;
        Issues issues;
    };
    // Rarities are case-sensitive, so "Rare" is refused. A cooldown must be finite and not
    // negative.
    std::vector<Case> cases = {
        {"id = \"a\"\nrarity = \"mythic\"",
         {{"p.rarity", "must be common, uncommon, rare, epic or legendary"}}},
        {"id = \"a\"\nrarity = \"Rare\"",
         {{"p.rarity", "must be common, uncommon, rare, epic or legendary"}}},
        {"id = \"a\"\nrarity = 1", {{"p.rarity", "must be a string"}}},
        {"id = \"a\"\ncooldown = -1", {{"p.cooldown", "must be a number of seconds"}}},
        {"id = \"a\"\ncooldown = inf", {{"p.cooldown", "must be a number of seconds"}}},
        {"id = \"a\"\nname = 7", {{"p.name", "must be a string"}}},
        {"name = \"x\"\nrarity = \"rare\"", {{"p.id", "missing"}}},
    };
    for (const Case& c : cases) {
        Issues found;
        parse_item(row(c.text), "p", found);
        EXPECT_EQ(found, c.issues) << c.text;
    }
}

TEST(ItemRows, CooldownsAndRoundTrip) {
    Issues issues;
    auto item = parse_item(
        row("id = \"a\"\ncooldown = 0.8\nconsume = true\nmove = { speed = 2 }\nrarity = \"epic\""),
        "p", issues);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->cooldown, 800u);
    // consume and move are kept as extra options in key order; cooldown and rarity have fields of
    // their own.
    ASSERT_EQ(item->extra.size(), 2u);
    EXPECT_EQ(item->extra[0].key, "consume");
    EXPECT_EQ(parse_item(item_to_table(*item), "p", issues), item);
    // Less than half a thousandth of a second goes to 0: 0.0004 s is 0.4 thousandths.
    EXPECT_EQ(parse_item(row("id = \"a\"\ncooldown = 0.0004"), "p", issues)->cooldown, 0u);
    // Too long a cooldown is capped, not refused: 10000000 s would be 10000000000 thousandths,
    // above the 32-bit maximum.
    EXPECT_EQ(parse_item(row("id = \"a\"\ncooldown = 10000000"), "p", issues)->cooldown,
              4294967295u);
    // The same list served the calls above, so neither the rounding nor the cap may report an
    // issue.
    EXPECT_TRUE(issues.empty());
}

}  // namespace
}  // namespace dravo::package
