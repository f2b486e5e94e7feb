/*
 * Covers the small lookups around item keys: which keys are foreign, stats by name, known skills,
 * command arguments as text, and whether a game uses the rpg block.
 */
#include "morva/morva-kit-rpg/items/item_keys.h"

#include <gtest/gtest.h>

namespace morva::kit_rpg {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;

TEST(ItemKeys, ForeignKeysAndStatsByName) {
    for (const char* key : {"id", "name", "icon", "Heal"}) EXPECT_TRUE(is_foreign_item_key(key));
    for (const char* key : {"heal", "price", "stats", "tradeable"}) {
        EXPECT_FALSE(is_foreign_item_key(key));
    }
    rpg::StatSix stats{};
    set_stat_by_name(stats, "hp", 5);
    // Names match by exact case, so this call changes nothing and hp stays 5.
    set_stat_by_name(stats, "HP", 9);
    set_stat_by_name(stats, "spd", -1);
    EXPECT_EQ(stats, (rpg::StatSix{5, 0, 0, 0, 0, -1}));
    EXPECT_EQ(nonzero_item_stats(stats),
              (std::vector<std::pair<std::string, double>>{{"hp", 5.0}, {"spd", -1.0}}));
    EXPECT_TRUE(nonzero_item_stats({}).empty());
}

TEST(ItemKeys, KnownSkillsCommandTextsAndRequirements) {
    const std::vector<schema::ValueList> rows{
        {}, {schema::Value::integer(1)}, {schema::Value::string("fire")}};
    // The defend skill is known even without rows. Otherwise a row's first value is its id, and
    // rows that are empty or start with a number are passed over without failing.
    EXPECT_TRUE(is_known_skill({}, "defend"));
    EXPECT_TRUE(is_known_skill(rows, "fire"));
    EXPECT_FALSE(is_known_skill(rows, "ice"));
    const DataMap command{
        {"cmd", DataValue("script")}, {"text", DataValue("Hooray")},
        {"n", DataValue(3.0)},        {"half", DataValue(0.5)},
        {"ok", DataValue(true)},      {"list", DataValue(dravo::package::DataList{})}};
    // The cmd entry is left out and the others keep their order. A whole number loses its
    // fraction, 3.0 becoming 3, and a list gives empty text.
    EXPECT_EQ(command_args_text(command),
              (std::vector<std::pair<std::string, std::string>>{
                  {"text", "Hooray"}, {"n", "3"}, {"half", "0.5"}, {"ok", "true"}, {"list", ""}}));
    EXPECT_TRUE(needs_top_down(2));
    EXPECT_FALSE(needs_top_down(1));
    std::vector<dravo::package::BlockPin> blocks(2);
    blocks[0].name = "RPG";
    blocks[1].name = "rpg2";
    EXPECT_FALSE(uses_rpg_block(blocks));
    blocks[1].name = "rpg";
    EXPECT_TRUE(uses_rpg_block(blocks));
}

}  // namespace
}  // namespace morva::kit_rpg
