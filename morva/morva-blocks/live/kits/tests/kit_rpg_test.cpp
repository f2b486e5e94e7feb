// The rpg kit on a real world: its maps with their bodies on real physics, and the battle items
// a player holds, asked of the real inventory; the cached item fields and the shop entries.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/items/item_fields.h"
#include "morva/morva-kit-rpg/world/battle_items.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-world/blocks/tests/engine_clock_fixture.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/world.h"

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

dravo::package::ItemDef item_def(std::string id, dravo::package::DataMap extra) {
    dravo::package::ItemDef def = dravo::package::default_item(std::move(id));
    def.description = "a " + def.id;
    def.extra = std::move(extra);
    return def;
}

TEST(KitRpgItems, CachedFieldsFollowChangedRowsAndFeedTheShop) {
    using dravo::package::DataValue;
    EconomyWorld w("");
    world::set_items(w.world, {item_def("potion", {{"heal", DataValue(30.0)}, {"price", DataValue(-5.0)}}),
                               item_def("sword", {{"kind", DataValue("weapon")}, {"price", DataValue(40.0)}})});
    kit_rpg::build_rpg_item_cache(w.world);
    EXPECT_EQ(kit_rpg::rpg_items_cached(w.world, 1, w.world.items[1]).price, 40);
    EXPECT_EQ(kit_rpg::rpg_items_cached(w.world, 0, w.world.items[0]).heal, 30);
    // A changed row is read again; an index past the cache reads the row given.
    w.world.items[1].extra[1].value = DataValue(45.0);
    EXPECT_EQ(kit_rpg::rpg_items_cached(w.world, 1, w.world.items[1]).price, 45);
    EXPECT_EQ(kit_rpg::rpg_items_cached(w.world, 7, w.world.items[0]).heal, 30);
    // Reordered keys count as a change too.
    auto swapped = w.world.items[0];
    std::swap(swapped.extra[0], swapped.extra[1]);
    EXPECT_FALSE(kit_rpg::same_item_row(swapped.extra, w.world.items[0].extra));
    EXPECT_FALSE(kit_rpg::same_item_definitions({swapped}, {w.world.items[0]}));

    const std::vector<std::string> ids{"potion", "elixir", "potion", "sword"};
    const auto entries = kit_rpg::shop_entries(ids, w.world);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, "potion");
    EXPECT_EQ(entries[0].name, "Potion");
    EXPECT_EQ(entries[0].description, "a potion");
    EXPECT_EQ(entries[0].price, 0);  // a price below 0 sells for 0
    EXPECT_EQ(entries[0].max, 99u);
    EXPECT_FALSE(entries[0].owned);
    EXPECT_TRUE(entries[0].locked.empty());
    EXPECT_EQ(entries[1], entries[0]);
    EXPECT_EQ(entries[2].price, 45);
}

dravo::package::SectionFile map_file(std::string id, const std::string& json) {
    auto value = dravo::package::parse_json_value(id, json);
    if (!value) std::abort();
    return {std::move(id), std::move(*value)};
}

/// A 4 x 3 map with its one solid tile at (1, 1).
std::string small_map(const char* event) {
    return std::string(R"({"size": [4, 3], "tileset_refs": ["images/t.png"],)") +
           R"("collision": [0,0,0,0, 0,1,0,0, 0,0,0,0], "events": [{"id": ")" + event +
           R"(", "x": 2, "y": 0, "pages": []}]})";
}

/// The height of the first body straight below a point 10 m up, or none.
std::optional<float> ground_at(world::World& world, float x, float z) {
    auto hit = world.physics->cast_ray({x, 10, z}, {0, -1, 0}, 20, std::nullopt);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

TEST(KitRpgMaps, LoadsInIdOrderWithBodiesPerCopy) {
    EconomyWorld w("");
    const auto issues = kit_rpg::load_rpg_maps(
        w.world,
        {map_file("town", small_map("well")), map_file("cave", small_map("chest")),
         map_file("town", small_map("other")), map_file("bad", R"({"size": [0, 4]})")},
        true);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].message, "each side is a whole number from 1 to 128");
    const kit_rpg::TileMaps* maps = kit_rpg::world_maps(w.world);
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(maps->maps.size(), 2u);
    EXPECT_EQ(maps->maps[0].map.id, "cave");
    EXPECT_EQ(maps->maps[1].map.id, "town");
    EXPECT_EQ(maps->maps[1].ox, 192.0f);
    EXPECT_EQ(maps->maps[1].map.events[0].id, "well");  // the first file read stays
    EXPECT_EQ(maps->built.size(), 2u);
    // Town copy 0: the solid tile stands 4 m tall, the open tiles are floor.
    EXPECT_NEAR(*ground_at(w.world, 193.5f, 1.5f), 4.0f, 1e-3);
    EXPECT_NEAR(*ground_at(w.world, 192.5f, 0.5f), 0.0f, 1e-3);
    EXPECT_EQ(ground_at(w.world, 193.5f, 3 * 67 + 1.5f), std::nullopt);
    // Copy 3 lies 3 x (3 + 64) m along z. Building it is the engine's work, which a host
    // lending the world leaves out of the calling script's charge; a copy built before, or
    // none, is no work.
    world::testing::CountingEngineClock host(w.world);
    kit_rpg::build_map_copy(w.world, 1, 3);
    kit_rpg::build_map_copy(w.world, 1, 3);
    kit_rpg::build_map_copy(w.world, 7, 0);
    EXPECT_EQ(host.left_out.size(), 1u);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->built.size(), 3u);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->built.at({1, 3}).size(), 1u);
    EXPECT_NEAR(*ground_at(w.world, 193.5f, 201 + 1.5f), 4.0f, 1e-3);
    EXPECT_NEAR(*ground_at(w.world, 192.5f, 201 + 0.5f), 0.0f, 1e-3);
    // The walls close the copy in.
    EXPECT_NEAR(*ground_at(w.world, 191.5f, 201 + 1.5f), 4.0f, 1e-3);

    const rpg::MapShape shape = kit_rpg::map_shape(maps->maps[1].map);
    EXPECT_EQ(shape.walkable, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(shape.events, (std::vector<std::string>{"well"}));
    EXPECT_EQ(shape.width, 4);
}

TEST(KitRpgMaps, OnlyTopDownGamesLoadMaps) {
    EconomyWorld w("");
    // Whatever the files hold, the maps are not loaded; the folder's check tells why, not the
    // load.
    EXPECT_TRUE(kit_rpg::load_rpg_maps(w.world, {map_file("town", small_map("a"))}, false).empty());
    EXPECT_TRUE(kit_rpg::load_rpg_maps(
                    w.world, {map_file("town", small_map("a")), map_file("Bad", "[1]")}, false)
                    .empty());
    EXPECT_EQ(kit_rpg::world_maps(w.world), nullptr);
    EXPECT_TRUE(kit_rpg::load_rpg_maps(w.world, {}, true).empty());
    EXPECT_EQ(kit_rpg::world_maps(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::rpg_maps_loaded(w.world));
    // A maps folder with no valid map leaves the resource empty.
    EXPECT_EQ(kit_rpg::load_rpg_maps(w.world, {map_file("bad", "[1]")}, true).size(), 1u);
    ASSERT_NE(kit_rpg::world_maps(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::rpg_maps_loaded(w.world));
    EXPECT_TRUE(kit_rpg::load_rpg_maps(w.world, {map_file("town", small_map("a"))}, true).empty());
    EXPECT_TRUE(kit_rpg::rpg_maps_loaded(w.world));
}

}  // namespace
}  // namespace morva::blocks
