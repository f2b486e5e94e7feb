// The rpg kit on a real world: the battle items a player holds, asked of the real inventory.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-kit-rpg/world/battle_items.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;

rpg::ItemRow item(std::string id, bool battle) {
    rpg::ItemRow row;
    row.id = std::move(id);
    row.battle = battle;
    return row;
}

TEST(KitRpg, BattleItemsHeldFromTheInventory) {
    EconomyWorld w("[blocks.inventory]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    ASSERT_TRUE(w.call("inventory", "give", {p, Value::string("potion"), Value::integer(3)}));
    ASSERT_TRUE(w.call("inventory", "give", {p, Value::string("sword"), Value::integer(1)}));
    ASSERT_TRUE(w.call("inventory", "give", {p, Value::string("bomb"), Value::integer(2)}));
    const std::vector<rpg::ItemRow> items{item("bomb", true), item("ether", true),
                                          item("sword", false), item("potion", true)};
    EXPECT_EQ(kit_rpg::battle_items_held(items, w.world, ann),
              (std::vector<std::pair<std::string, std::int64_t>>{{"bomb", 2}, {"potion", 3}}));
    // A player the inventory does not know holds nothing.
    EXPECT_TRUE(kit_rpg::battle_items_held(items, w.world, 9999).empty());
}

TEST(KitRpg, NoInventoryBlockMeansNoBattleItems) {
    EconomyWorld w("[blocks.currency]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    EXPECT_TRUE(kit_rpg::battle_items_held({item("potion", true)}, w.world, ann).empty());
}

}  // namespace
}  // namespace morva::blocks
