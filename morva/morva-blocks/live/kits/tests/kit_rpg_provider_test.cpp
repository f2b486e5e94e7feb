// The rpg kit record's own hooks on a real world: the map copy a position lies on, whether fill
// bots may join, whether coins and items trade (also as the trading block asks the kits), and
// the hooks and the named requirements the record carries once the kit is bound.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-kit-rpg/provider/provider_hooks.h"
#include "morva/morva-world/items/items.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// A private 4 x 4 map (first in id order, at the origin) and a hub (192 m along x).
const char* const field = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": []})";
const char* const yard = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "hub": true,
  "events": []})";

RpgWorld field_and_yard(const std::string& settings = "") {
    return RpgWorld({json_file("field", field), json_file("yard", yard)}, settings);
}

// A place as (map, copy, private, refused), or none.
using PlaceText = std::optional<std::tuple<std::string, std::uint32_t, bool, bool>>;

PlaceText place_text(const std::optional<KitPlace>& place) {
    if (!place) return std::nullopt;
    return std::tuple{place->map, place->copy, place->is_private, place->refused};
}

TEST(KitRpgProvider, PlaceAtFindsTheMapCopy) {
    RpgWorld w = field_and_yard();
    struct Case {
        schema::Vec3 at;
        std::optional<KitPlace> place;
    };
    const Case cases[] = {
        {{0, 0, 0}, KitPlace{"field", 0, true}},
        {{4, 5, 4}, KitPlace{"field", 0, true}},      // the far edges still lie on copy 0
        {{2, 0, 4.5f}, std::nullopt},                 // between copy 0 and copy 1
        {{2, 0, 67.9f}, std::nullopt},
        {{2, 0, 68}, KitPlace{"field", 1, true}},     // copy 1's first row
        {{2, 0, 68 + 4}, KitPlace{"field", 1, true}},
        {{2, 0, 3 * 68 + 1}, KitPlace{"field", 3, true}},
        {{-0.01f, 0, 1}, std::nullopt},
        {{4.01f, 0, 1}, std::nullopt},
        {{1, 0, -0.01f}, std::nullopt},
        {{193, 0, 1}, KitPlace{"yard", 0, false}},
        {{2, 0, 1e12f}, std::nullopt},                // past the last copy number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place_text(kit_rpg::rpg_place_at(w.world, c.at)), place_text(c.place))
            << c.at.x << " " << c.at.z;
    }
    RpgWorld no_maps({});
    EXPECT_EQ(place_text(kit_rpg::rpg_place_at(no_maps.world, {0, 0, 0})), std::nullopt);
}

TEST(KitRpgProvider, FillBotsJoinOnlyWhenPlayersStartOnAHub) {
    struct Case {
        const char* settings;
        bool maps;
        bool allowed;
    };
    const Case cases[] = {
        {"", false, true},                          // no maps
        {"start_map = \"yard\"\n", false, true},
        {"start_map = \"yard\"\n", true, true},     // a hub start map
        {"start_map = \"field\"\n", true, false},   // a private start map
        {"start_map = \"moor\"\n", true, false},    // no such map: no start spot
        {"", true, false},
    };
    for (const Case& c : cases) {
        RpgWorld w = c.maps ? field_and_yard(c.settings) : RpgWorld({}, c.settings);
        EXPECT_EQ(kit_rpg::fill_bots_allowed(w.world), c.allowed) << c.settings << c.maps;
    }
}

const GenreKit& rpg_kit() {
    for (const GenreKit& kit : live_kits()) {
        if (kit.name == "rpg") return kit;
    }
    std::abort();
}

TEST(KitRpgProvider, TheBoundRecordFillsTheHooks) {
    const KitHooks hooks = rpg_kit().hooks();
    EXPECT_TRUE(hooks.place_at);
    EXPECT_TRUE(hooks.fill_bots_allowed);
    EXPECT_TRUE(hooks.on_install);
    EXPECT_TRUE(hooks.item_tradeable);
    EXPECT_TRUE(hooks.coins_tradeable);
    EXPECT_TRUE(hooks.press);  // the press prompt of map events
    EXPECT_EQ(hooks.folders.size(), 1u);  // the declared fields stay
}

// The kit record lists its named requirements, "Maps" then "Database", each with its test of
// the game's settings; the kit host tells each one that fails for a game that uses the kit.
TEST(KitRpgProvider, TheRecordsRequirementsAreToldWhenTheyFail) {
    const GenreKit& kit = rpg_kit();
    ASSERT_EQ(kit.requirements.size(), 2u);
    EXPECT_EQ(kit.requirements[0].name, "Maps");
    EXPECT_EQ(kit.requirements[1].name, "Database");
    for (const KitRequirement& requirement : kit.requirements) {
        EXPECT_NE(requirement.test, nullptr) << requirement.name;
    }
    const std::string maps =
        "tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the view \"2d-top\"; "
        "without it its maps are not loaded";
    const std::string database =
        "tovlen.toml: blocks: the rpg kit needs the \"Database\" requirement: the block \"rpg\" "
        "([blocks.rpg]); without it no map event, party or battle runs";
    struct Case {
        dravo::package::ViewKind view;
        const char* block;
        std::vector<std::string> told;
    };
    using dravo::package::ViewKind;
    const Case cases[] = {
        {ViewKind::two_d_top, "rpg", {}},
        {ViewKind::two_d_side, "rpg", {maps}},
        {ViewKind::three_d, "rpg", {maps}},
        {ViewKind::two_d_top, "RPG", {database}},
        {ViewKind::two_d_side, "rpg2", {maps, database}},
    };
    const GenreKit* const kits[] = {&kit};
    for (const Case& c : cases) {
        dravo::package::Package package;
        package.manifest.view = c.view;
        package.manifest.blocks.push_back(dravo::package::BlockPin{c.block});
        std::vector<std::string> told;
        for (const auto& warning : kit_requirement_warnings(package, kits)) {
            told.push_back(warning.path + ": " + warning.message);
        }
        EXPECT_EQ(told, c.told) << c.block;
    }
    // Only the kits a game uses are asked: the 2d kit has no requirements.
    dravo::package::Package side;
    side.manifest.view = ViewKind::two_d_side;
    EXPECT_TRUE(kit_requirement_warnings(side, package_live_kits(side)).empty());
}

TEST(KitRpgProvider, CoinsAndItemsTradeAsTheKitSays) {
    const std::string trading =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.trading]\nversion = \"1\"\n";
    RpgWorld closed({}, trading);
    RpgWorld open({}, "gold_tradeable = true\n" + trading);
    EXPECT_FALSE(kit_rpg::coins_tradeable(closed.world));
    EXPECT_TRUE(kit_rpg::coins_tradeable(open.world));
    auto plain = testing::manifest_world(trading);
    EXPECT_TRUE(kit_rpg::coins_tradeable(plain));

    // The trading block asks the installed kits: the bound rpg kit's hooks.
    for (RpgWorld* w : {&closed, &open}) {
        w->world.kits = {{"rpg", rpg_kit().hooks()}};
        std::vector<dravo::package::ItemDef> items{dravo::package::default_item("gem"),
                                                   dravo::package::default_item("rock")};
        items[0].extra = {{"tradeable", dravo::package::DataValue(true)}};
        world::set_items(w->world, items);
    }
    EXPECT_FALSE(coins_tradable(closed.world));
    EXPECT_TRUE(coins_tradable(open.world));
    EXPECT_EQ(item_refusal(open.world, "gem"), std::nullopt);
    EXPECT_EQ(item_refusal(open.world, "rock"), "untradable");
    EXPECT_EQ(item_refusal(plain, "rock"), std::nullopt);
}

// The scene check of a game at load adds the warnings of every installed kit that has one.
TEST(KitRpgProvider, KitSceneChecksJoinTheSceneWarnings) {
    RpgWorld w({});
    KitHooks linting;
    linting.scene_check = [](const world::World&) {
        return dravo::package::Issues{{"maps/town.json: events[gate]", "a page never ends"}};
    };
    w.world.kits = {{"quiet", KitHooks{}}, {"rpg", linting}};
    const auto checked = check_scene_blocks(w.world);
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->size(), 1u);
    EXPECT_EQ(checked->front().message, "a page never ends");
}

}  // namespace
}  // namespace morva::blocks
