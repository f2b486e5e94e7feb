/*
 * Tests of the merged block list and of `check_block_settings`, run against the real core and
 * catalog blocks. The helpers build pins, rows and bare descriptors, and the tests compare
 * complete issue lists, so the order of the findings matters as much as their text. Several
 * expectations read settings and row values by position, so reordering or adding fields in the
 * camera or vehicles declarations can break them.
 */
#include "morva/morva-blocks/settings/block_settings_check.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/core_blocks.h"

namespace morva::blocks {
namespace {

using dravo::package::BlockPin;
using dravo::package::BlockTable;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::Issues;
using schema::Value;

std::vector<std::string> names(const std::vector<BlockDescriptor>& list) {
    std::vector<std::string> out;
    for (const BlockDescriptor& b : list) out.push_back(b.name);
    return out;
}

// Everything but the name keeps its default. The tests pin such a block at major 1 and expect no
// version problem, so they lean on the default version.
BlockDescriptor named(std::string name) {
    BlockDescriptor d;
    d.name = std::move(name);
    return d;
}

TEST(BlockListTest, KitBlocksGoBeforeEffectsOrAtTheEnd) {
    std::vector<std::string> base = names(core_and_catalog());
    ASSERT_EQ(base.size(), core_block_count + catalog_block_count);
    EXPECT_EQ(base[core_block_count], "interact");
    EXPECT_EQ(base.back(), "effects");

    std::vector<KitBlockSet> kits(2);
    kits[0].blocks.push_back(named("free_camera"));
    kits[1].blocks.push_back(named("maps"));
    kits[1].blocks.push_back(named("rpg"));
    std::vector<std::string> merged = names(merge_kit_blocks(kits));
    std::vector<std::string> want = base;
    // "effects" is the last name of the base list, so inserting at `end() - 1` puts the kit blocks
    // right before it, in kit order and then in block order.
    want.insert(want.end() - 1, {"free_camera", "maps", "rpg"});
    EXPECT_EQ(merged, want);
    // Merging must leave the caller's kits as they were.
    EXPECT_EQ(kits[1].blocks.size(), 2u);
}

BlockPin pin(std::string name, std::uint16_t major, DataValue settings = DataMap{}) {
    // `BlockPin` takes the settings before the version, the reverse of this helper's parameters.
    return BlockPin{std::move(name), std::move(settings), major};
}

// The pointer leads into `r`, so the result must outlive it.
const BlockConfig* config_named(const ResolvedBlocks& r, std::string_view name) {
    for (const BlockConfig& c : r.configs) {
        if (c.descriptor.name == name) return &c;
    }
    return nullptr;
}

TEST(BlockSettingsCheckTest, CoreBlocksAlwaysGetEntries) {
    auto r = check_block_settings({}, {}, {});
    ASSERT_TRUE(r);
    // The core blocks, then the three catalog blocks every game has, in list order.
    std::vector<std::string> on;
    for (const BlockConfig& c : r->configs) on.push_back(c.descriptor.name);
    ASSERT_EQ(on.size(), core_block_count + 3);
    // Cuts off the core blocks, whose names are not spelled out here, and compares the rest.
    EXPECT_EQ(std::vector<std::string>(on.begin() + core_block_count, on.end()),
              (std::vector<std::string>{"interact", "presses", "effects"}));
    EXPECT_TRUE(r->warnings.empty());
    const BlockConfig* camera = config_named(*r, "camera");
    ASSERT_TRUE(camera);
    // Tied to the camera's declaration: a new setting changes the count, and one placed first
    // changes the default read below.
    EXPECT_EQ(camera->settings.size(), 21u);
    EXPECT_EQ(camera->settings[0], Value::number(4));
}

TEST(BlockSettingsCheckTest, PinsSettingsAndWarnings) {
    std::vector<BlockPin> pins{
        pin("camera", 1, DataMap{{"fov", 200.0}}),
        pin("vehicles", 1, DataMap{{"max_vehicles", 0.0}, {"pedals", true}}),
    };
    auto r = check_block_settings(pins, {}, {});
    ASSERT_TRUE(r) << r.error().front().message;
    // The warnings follow the block list and not the pins: camera is a core block and so comes
    // before vehicles.
    EXPECT_EQ(r->warnings, (Issues{{"tovlen.toml: blocks.camera.settings.fov",
                                    "200 is outside 40..=100, clamped to 100"},
                                   {"tovlen.toml: blocks.vehicles.settings.max_vehicles",
                                    "0 is outside 1..=200, clamped to 1"}}));
    const BlockConfig* vehicles = config_named(*r, "vehicles");
    ASSERT_TRUE(vehicles);
    // The manifest gave the number 0.0; the entry holds the clamped 1 as an integer.
    EXPECT_EQ(vehicles->settings[0], Value::integer(1));
    EXPECT_EQ(vehicles->settings[3], Value::boolean(true));
    // The vehicles table has its row list although the manifest gave no tables.
    ASSERT_EQ(vehicles->table_rows.size(), 1u);
    EXPECT_FALSE(config_named(*r, "stock3d"));
}

TEST(BlockSettingsCheckTest, ProblemsAreAllReportedAndWarningsDropped) {
    std::vector<BlockPin> pins{
        pin("nosuch", 1),
        pin("vehicles", 2),
        pin("camera", 1, DataMap{{"fov", 200.0}, {"zoomy", 1.0}}),
        pin("avatar", 1, 3.0),
    };
    auto r = check_block_settings(pins, {}, {});
    ASSERT_FALSE(r);
    // The first two problems come from the loop over the pins and the last two from the settings
    // fitting, which follows the list order. Vehicles is fitted without trouble in spite of its
    // wrong version, and the camera's out-of-range `fov` leaves no trace because warnings are not
    // part of a refusal.
    EXPECT_EQ(r.error(),
              (Issues{{"tovlen.toml: blocks.nosuch", "unknown block \"nosuch\""},
                      {"tovlen.toml: blocks.vehicles.version",
                       "vehicles ships version 1.1; major 2 is not available"},
                      {"tovlen.toml: blocks.camera.settings.zoomy", "unknown field \"zoomy\""},
                      {"tovlen.toml: blocks.avatar.settings", "expected a map of fields"}}));
}

TEST(BlockSettingsCheckTest, NeedsAndKitCompanions) {
    KitBlockSet kit;
    BlockDescriptor rpg = named("rpg");
    rpg.needs = {"save"};
    kit.blocks.push_back(rpg);
    kit.blocks.push_back(named("maps"));
    kit.always_on = {"maps"};
    kit.companions = {{"rpg", {"stock3d"}}};
    std::vector<KitBlockSet> kits{kit};

    // Without a pin rpg stays off, so neither its need nor its companion rule takes effect, while
    // maps is on through the kit.
    auto plain = check_block_settings({}, {}, kits);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(config_named(*plain, "maps"));
    EXPECT_FALSE(config_named(*plain, "stock3d"));

    std::vector<BlockPin> pins{pin("rpg", 1)};
    auto pinned = check_block_settings(pins, {}, kits);
    ASSERT_FALSE(pinned);
    // The unmet need refuses the game; save is not switched on for it.
    EXPECT_EQ(pinned.error(), (Issues{{"tovlen.toml: blocks.rpg", "rpg needs save"}}));

    kit.blocks[0].needs.clear();
    // `kits` holds a copy made before the needs were cleared, so it has to be filled again.
    kits = {kit};
    auto with_companion = check_block_settings(pins, {}, kits);
    ASSERT_TRUE(with_companion);
    EXPECT_TRUE(config_named(*with_companion, "stock3d"));
}

DataValue vehicle_row(const char* id, DataMap more = {}) {
    DataMap row{{"id", id}};
    for (auto& e : more) row.push_back(std::move(e));
    return row;
}

TEST(BlockSettingsCheckTest, TablesAreFittedLimitedAndChecked) {
    std::vector<BlockPin> pins{pin("vehicles", 1)};
    std::vector<BlockTable> tables{BlockTable{
        "vehicles", DataList{vehicle_row("kart", {{"seats", 9.0}}), vehicle_row("boat")}}};
    auto r = check_block_settings(pins, tables, {});
    ASSERT_TRUE(r);
    // Seats of 9 are clamped to 8 with a warning and not refused. In the entry, position 4 of the
    // first row is that value, and position 5 of the second row shows a default of 24.
    EXPECT_EQ(r->warnings,
              (Issues{{"tovlen.toml: vehicles[0].seats", "9 is outside 1..=8, clamped to 8"}}));
    const BlockConfig* vehicles = config_named(*r, "vehicles");
    ASSERT_EQ(vehicles->table_rows[0].size(), 2u);
    EXPECT_EQ(vehicles->table_rows[0][0][4], Value::integer(8));
    EXPECT_EQ(vehicles->table_rows[0][1][5], Value::number(24));

    std::vector<BlockTable> bad{BlockTable{
        "vehicles",
        DataList{vehicle_row("kart"), vehicle_row("kart"), vehicle_row("x", {{"wheels", 4.0}})}}};
    auto refused = check_block_settings(pins, bad, {});
    ASSERT_FALSE(refused);
    // The repeated "kart" is missing here on purpose: row 2 fails the fitting, so the row check
    // that finds duplicates does not run.
    EXPECT_EQ(refused.error(),
              (Issues{{"tovlen.toml: vehicles[2].wheels", "unknown field \"wheels\""}}));

    std::vector<BlockTable> dup{
        BlockTable{"vehicles", DataList{vehicle_row("kart"), vehicle_row("kart")}}};
    auto duplicated = check_block_settings(pins, dup, {});
    ASSERT_FALSE(duplicated);
    EXPECT_EQ(duplicated.error(),
              (Issues{{"tovlen.toml: vehicles[1].id", "duplicate vehicle id \"kart\""}}));

    DataList many;
    // One row over the limit of 32. The ids all repeat, but the limit is tested first, so no
    // duplicate is reported.
    for (int i = 0; i < 33; ++i) many.push_back(vehicle_row("k"));
    std::vector<BlockTable> too_many{BlockTable{"vehicles", many}};
    auto over = check_block_settings(pins, too_many, {});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(),
              (Issues{{"tovlen.toml: vehicles", "33 rows; [[vehicles]] takes at most 32"}}));

    // A table of a block the game does not use is not read.
    auto unused = check_block_settings({}, too_many, {});
    EXPECT_TRUE(unused);
}

}  // namespace
}  // namespace morva::blocks
