/*
 * Checks the exact sentences rpg_save_impact gives for a live document and a draft, passed in that
 * order, and the number rpg_save_version reads from a document. The tests start from the small
 * document rpg_doc builds and alter copies of it, so an expected line can be traced to one edit.
 * Maps pass through the tilemap library's own JSON form by way of map_json.
 */
#include "morva/morva-agent/rpg_impact.h"

#include <gtest/gtest.h>

#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/read.h"

namespace morva::agent {
namespace {

namespace pk = dravo::package;
using Lines = std::vector<std::string>;

// A map from rows of collision digits ("110"), with events at the given ids.
pk::DataValue map_json(const std::string& id, const std::vector<std::string>& rows,
                       const std::vector<std::string>& events = {}) {
    // The width comes from the first row, so there must be at least one row and no row may be
    // longer than the first.
    tilemap::TileMap m =
        *tilemap::new_tile_map(id, id, static_cast<std::uint32_t>(rows[0].size()),
                               static_cast<std::uint32_t>(rows.size()), "images/t.png", 0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            // Cells are stored row by row: in {"000", "010"} the blocked cell at x 1, y 1 has
            // index 1 * 3 + 1 = 4.
            m.collision[y * m.width + x] = rows[y][x] == '1' ? 1 : 0;
        }
    }
    for (const std::string& event : events)
        m.events.push_back(tilemap::MapEventDef{event, 0, 0, {}, {}});
    return tilemap::tile_map_to_json(m);
}

dravo::studio::StudioDoc rpg_doc(pk::DataValue save_version = pk::DataValue(1.0)) {
    dravo::studio::StudioDoc doc;
    pk::BlockPin pin;
    pin.name = "rpg";
    pin.settings = pk::DataValue(pk::DataMap{{"save_version", std::move(save_version)}});
    doc.blocks.push_back(pin);
    doc.maps.emplace("town", map_json("town", {"000", "010"}, {"chest", "sign"}));
    // The last entry is deliberately not a map: the comparison has to pass over it without
    // reporting a hero.
    doc.tables.emplace("heroes",
                       pk::DataList{pk::DataValue(pk::DataMap{{"id", pk::DataValue("ann")}}),
                                    pk::DataValue(pk::DataMap{{"id", pk::DataValue("bo")}}),
                                    pk::DataValue("not a row")});
    doc.tables.emplace("items",
                       pk::DataList{pk::DataValue(pk::DataMap{{"id", pk::DataValue("potion")}})});
    return doc;
}

TEST(RpgImpact, DifferencesOnTinyMaps) {
    const auto live = rpg_doc();
    EXPECT_TRUE(rpg_save_impact(live, live).empty());

    // The maps are removed too, yet one line is expected: a changed save version replaces the
    // finer messages.
    auto raised = rpg_doc(pk::DataValue(2.9));
    raised.maps.clear();
    EXPECT_EQ(rpg_save_impact(live, raised),
              Lines{"Every player's adventure starts over (save_version changed)."});

    auto changed = rpg_doc();
    // The three tiles are x 1, y 0, which turned solid, and the two cells of column 2, which the
    // narrower map no longer has. The cell at x 1, y 1 was blocked before and does not count. The
    // added event and the added map give no line.
    changed.maps.at("town") = map_json("town", {"01", "01"}, {"sign", "new"});
    changed.maps.emplace("cave", map_json("cave", {"0"}));
    changed.tables.at("heroes") =
        pk::DataList{pk::DataValue(pk::DataMap{{"id", pk::DataValue("bo")}})};
    changed.tables.erase("items");
    EXPECT_EQ(
        rpg_save_impact(live, changed),
        (Lines{"3 tiles of map town are now blocked: players saved on them go to their inn or "
               "the start.",
               "Event chest on map town is gone: whether players had opened or used it is "
               "forgotten.",
               "Hero ann is gone: they leave every party, and their gear goes to the bag.",
               "Item potion is gone from every bag and every hero."}));

    auto gone = rpg_doc();
    gone.maps.at("town") = pk::DataValue("not a map");
    EXPECT_EQ(rpg_save_impact(live, gone),
              Lines{"Map town is gone: players saved there go to their inn or the start."});
    EXPECT_TRUE(
        rpg_save_impact(gone, live).empty());  // a live map that doesn't parse isn't compared
}

// Without the rpg block there is no version at all. With it, fractions are cut off, negative
// numbers and text become 0, and large values stop at the 32-bit maximum.
TEST(RpgImpact, SaveVersions) {
    EXPECT_EQ(rpg_save_version(dravo::studio::StudioDoc{}), std::nullopt);
    EXPECT_EQ(rpg_save_version(rpg_doc(pk::DataValue(2.9))), 2u);
    EXPECT_EQ(rpg_save_version(rpg_doc(pk::DataValue(-1.0))), 0u);
    EXPECT_EQ(rpg_save_version(rpg_doc(pk::DataValue("3"))), 0u);
    EXPECT_EQ(rpg_save_version(rpg_doc(pk::DataValue(1e12))), 4294967295u);
    // 0 written in the draft keeps the live game's missing key.
    auto unset = rpg_doc();
    unset.blocks[0].settings = pk::DataValue(pk::DataMap{});
    EXPECT_TRUE(rpg_save_impact(unset, rpg_doc(pk::DataValue(0.0))).empty());
}

}  // namespace
}  // namespace morva::agent
