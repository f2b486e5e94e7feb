/*
 * Checks how an item row is validated and turned into a record, and when two lists of item
 * definitions count as the same.
 */
#include "morva/morva-kit-rpg/items/item_fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::kit_rpg {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issues;

TEST(ItemFields, RowCheckAndRecord) {
    const DataMap row{
        {"kind", DataValue("weapon")},
        {"slot", DataValue("armor")},
        {"stats", DataValue(DataMap{{"atk", DataValue(3.0)}, {"spd", DataValue(-1.0)}})},
        {"price", DataValue(40.0)},
        {"name", DataValue("Sword")}};
    Issues problems;
    check_item_row(row, "items[0]", problems);
    EXPECT_EQ(problems, (Issues{{"items[0].slot", "doesn't match kind"}}));
    Issues ignored;
    // Parsing does not depend on the failed check: the weapon becomes kind 1, atk 3 and spd -1
    // land at positions 2 and 5, and stats missing from the row are 0.
    const rpg::ItemRow item = parse_rpg_items(row, "", ignored);
    EXPECT_EQ(item.kind, 1);
    EXPECT_EQ(item.stats, (rpg::StatSix{0, 0, 3, 0, 0, -1}));
    EXPECT_EQ(item.price, 40);
    EXPECT_TRUE(item.id.empty());
    EXPECT_FALSE(item.battle);
}

TEST(ItemFields, SameItemDefinitions) {
    dravo::package::ItemDef potion = dravo::package::default_item("potion");
    potion.extra = {{"heal", DataValue(30.0)}, {"price", DataValue(5.0)}};
    const std::vector<dravo::package::ItemDef> a{potion};
    EXPECT_TRUE(same_item_definitions(a, a));
    auto described = a;
    described[0].description = "Tasty";
    EXPECT_FALSE(same_item_definitions(a, described));
    // The same extra fields in another order count as a different definition.
    auto reordered = a;
    std::swap(reordered[0].extra[0], reordered[0].extra[1]);
    EXPECT_FALSE(same_item_definitions(a, reordered));
    // NaN is not equal to itself, so a list holding one differs even from itself.
    auto nan = a;
    nan[0].extra[0].value = DataValue(std::nan(""));
    EXPECT_FALSE(same_item_definitions(nan, nan));
    EXPECT_FALSE(same_item_definitions(a, {}));
}

}  // namespace
}  // namespace morva::kit_rpg
