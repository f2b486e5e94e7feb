/*
 * Checks the library that is built into the program against fixed totals, a few well-known entries
 * and the rules that tie its lists together. All tests but the one on the raw text go through one
 * helper that hands out the shared library or throws its load error. The exact numbers describe
 * the library's present content, so a change to that content means changing them here as well.
 */
#include "dravo/dravo-stock3d/builtin.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dravo/dravo-stock3d/lookups.h"
#include "dravo/dravo-stock3d/search.h"

namespace dravo::stock3d {
namespace {

// Throwing turns a failed load into a test failure that shows the loader's message; dereferencing
// the result without this check would be undefined behaviour.
const StockLibrary& builtin() {
    const LibraryResult& library = stock3d_library();
    if (!library) throw std::runtime_error(library.error());
    return *library;
}

// Pins the raw bytes: the header, CRLF at every line end and no tabs.
TEST(StockBuiltin, TextLayout) {
    const std::string_view text = builtin_stock3d_text();
    EXPECT_TRUE(text.starts_with(
        "# The stock 3D library, written by tools/stock3d-import (ADR 0151). Don't edit.\r\n\r\n"
        "[[model]]\r\n"));
    EXPECT_TRUE(text.ends_with("\r\n"));
    EXPECT_EQ(text.find('\t'), std::string_view::npos);
    // The header begins with `#`, so no newline sits at byte 0 and at - 1 stays in range. ASSERT
    // stops at the first bad line instead of reporting thousands.
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        ASSERT_EQ(text[at - 1], '\r') << "a line without CR at byte " << at;
    }
    // Equal addresses show that repeated calls hand out one and the same result, which the
    // references and pointers in these tests rely on.
    EXPECT_EQ(&stock3d_library(), &stock3d_library());
}

// The totals support each other: the five categories and the four collider kinds both add up to
// the 3503 models.
TEST(StockBuiltin, Totals) {
    const StockLibrary& library = builtin();
    ASSERT_EQ(library.models.size(), 3503u);
    std::map<StockCategory, int> categories;
    // Keyed by the variant's index, which follows the order of StockCollider's alternatives: 0
    // none, 1 box, 2 cylinder, 3 pieces. Reordering the variant would shift these keys.
    std::map<std::size_t, int> colliders;
    std::size_t zones = 0, nodes = 0, marks = 0, lab = 0;
    for (const StockModel& m : library.models) {
        ++categories[m.category];
        ++colliders[m.collider.index()];
        zones += m.zones.size();
        nodes += m.nodes.size();
        marks += m.marks.size();
        lab += m.id.starts_with("lab_");
        // Fatal, because nodes[0] is read next. One node per model is the least, so 3770 nodes
        // leave 267 beyond the bodies.
        ASSERT_FALSE(m.nodes.empty());
        EXPECT_EQ(m.nodes[0].name, "body") << m.id;
        EXPECT_EQ(m.nodes[0].pivot, (Vec3{})) << m.id;
    }
    EXPECT_EQ(categories, (std::map<StockCategory, int>{{StockCategory::furniture, 628},
                                                        {StockCategory::vehicles, 56},
                                                        {StockCategory::buildings, 847},
                                                        {StockCategory::nature, 307},
                                                        {StockCategory::props, 1665}}));
    EXPECT_EQ(colliders, (std::map<std::size_t, int>{{0, 642}, {1, 1180}, {2, 67}, {3, 1614}}));
    EXPECT_EQ(zones, 9149u);
    EXPECT_EQ(nodes, 3770u);
    EXPECT_EQ(marks, 3577u);
    // Some lab models must exist, or the check that searches leave them out would prove nothing.
    EXPECT_GT(lab, 0u);
    EXPECT_EQ(library.materials.size(), 126u);
    // First and last ids pin the ends of the stored order, which the library keeps from its text.
    EXPECT_EQ(library.materials.front().id, "basket_parquet");
    EXPECT_EQ(library.materials.back().id, "wrack_shale");
    EXPECT_TRUE(stock_material_by_id(library, "lab_checker"));
    EXPECT_EQ(library.clips.size(), 150u);
    EXPECT_EQ(library.clips.front().id, "one_blade_equip");
    EXPECT_EQ(library.clips.back().id, "two_tool_swing_mine");
    std::size_t keys = 0, loops = 0;
    for (const StockClip& c : library.clips) {
        keys += c.keys.size();
        loops += c.loop;
        // Holds both ways: a clip whose id ends in `_idle` or `_aim` must loop, and no other clip
        // may.
        EXPECT_EQ(c.loop, c.id.ends_with("_idle") || c.id.ends_with("_aim")) << c.id;
    }
    EXPECT_EQ(keys, 4155u);
    EXPECT_EQ(loops, 43u);
    // Fatal, so that index 16 below is in range.
    ASSERT_EQ(library.carries.size(), 28u);
    EXPECT_EQ(library.carries[16].item_class, "shield");
    EXPECT_EQ(library.carries[16].pos, (std::array<float, 3>{0.54f, -0.36f, -0.96f}));
}

// Follows the tags from a held model to the other lists: its class must have a carry pose, its
// mesh a main grip, and its hold and class together at least one clip.
TEST(StockBuiltin, HeldModelsHaveTheirClipsAndCarries) {
    const StockLibrary& library = builtin();
    std::set<std::string> classes;
    for (const CarryDto& c : library.carries) classes.insert(c.item_class);
    std::size_t held = 0;
    for (const StockModel& m : library.models) {
        std::string hold, cls;
        for (const std::string& tag : m.tags) {
            // The number is the length of the tag's prefix: `hold:one_hand` gives `one_hand`. With
            // several such tags the last one wins.
            if (tag.starts_with("hold:")) hold = tag.substr(5);
            if (tag.starts_with("class:")) cls = tag.substr(6);
        }
        const bool kit = std::find(m.tags.begin(), m.tags.end(), "held_kit") != m.tags.end();
        // The `held_kit` tag and a non-empty hold must come together; either one alone fails.
        EXPECT_EQ(kit, !hold.empty()) << m.id;
        if (!kit) continue;
        ++held;
        EXPECT_TRUE(classes.contains(cls)) << m.id;
        EXPECT_TRUE(model_mark(m, "grip_main")) << m.id;
        // `one_hand` with class `blade` gives `one_blade_`, which `one_blade_equip` starts with.
        // The closing underscore keeps a class from matching a longer one that begins alike. Holds
        // other than the two named take `thrown_`.
        const std::string prefix = (hold == "one_hand"   ? "one_"
                                    : hold == "two_hand" ? "two_"
                                                         : "thrown_") +
                                   cls + "_";
        EXPECT_TRUE(std::any_of(library.clips.begin(), library.clips.end(),
                                [&](const StockClip& c) { return c.id.starts_with(prefix); }))
            << m.id;
    }
    // Without this count the loop would also pass if no model carried the tag.
    EXPECT_EQ(held, 112u);
}

TEST(StockBuiltin, NamedModels) {
    const StockLibrary& library = builtin();
    const StockModel* bench = stock_model_by_id(library, "park_bench");
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->size, (Vec3{1.75f, 0.95f, 0.6334f}));
    // std::get throws when the variant holds another kind, so these lines check the collider's
    // kind along with its size.
    EXPECT_EQ(std::get<BoxCollider>(bench->collider).size, bench->size);
    EXPECT_EQ(bench->category, StockCategory::buildings);
    const StockModel* lamp = stock_model_by_id(library, "standing_lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(std::get<CylinderCollider>(lamp->collider).size, (Vec3{0.6f, 1.62f, 0.6f}));
    EXPECT_EQ(lamp->zones[0].name, "shade");
    const StockModel* coupe = stock_model_by_id(library, "fastback_coupe");
    ASSERT_TRUE(coupe);
    EXPECT_TRUE(coupe->convex);
    EXPECT_EQ(std::get<BoxCollider>(coupe->collider).size.z, 4.4040003f);
    EXPECT_EQ(coupe->nodes.size(), 7u);
    const StockModel* estate = stock_model_by_id(library, "lane_estate");
    ASSERT_TRUE(estate);
    EXPECT_EQ(std::get<PiecesCollider>(estate->collider).pieces.size(), 42u);
    EXPECT_EQ(estate->zones.size(), 4u);
    // The mark is compared together with its presence, so a missing mark fails here instead of
    // being read.
    EXPECT_EQ(model_mark(*estate, "seat_driver"), (Vec3{-0.4949f, -0.5315f, -0.2925f}));
    EXPECT_EQ(model_mark(*estate, "seat_passenger_3"), (Vec3{0.4949f, -0.5315f, 1.4575f}));
    for (const char* id : {"damson_forebridge", "damson_gatehouse", "damson_gatecrest",
                           "damson_leaf", "damson_windlass", "damson_stair", "damson_curtain",
                           "damson_half", "damson_tower", "damson_crown"}) {
        EXPECT_TRUE(stock_model_by_id(library, id)) << id;
    }
    std::size_t wheeled = 0, seated = 0;
    for (const StockModel& m : library.models) {
        // any_of adds at most 1 per model, whatever its category; the seat count below takes
        // vehicles alone.
        wheeled += std::any_of(m.nodes.begin(), m.nodes.end(),
                               [](const NodeDto& n) { return n.name == "wheel_fl"; });
        seated += m.category == StockCategory::vehicles && model_mark(m, "seat_driver");
    }
    EXPECT_EQ(wheeled, 52u);
    EXPECT_EQ(seated, 23u);
}

TEST(StockBuiltin, SearchesAndThemes) {
    const StockLibrary& library = builtin();
    const auto benches = search_stock_models(library, {"park bench", {}, {}});
    // Fatal, since the first result is read next. The id has an underscore and can't equal `park
    // bench`, so a place among the exact matches has to come from the name.
    ASSERT_FALSE(benches.empty());
    EXPECT_EQ(benches[0]->id, "park_bench");
    std::map<std::string, std::uint64_t> models;
    for (const StockThemeCount& t : stock_theme_counts(library)) models[t.theme] = t.models;
    // Checked before the lookups below, because operator[] would add a missing theme with a count
    // of 0. Themes met only in materials count here too.
    EXPECT_EQ(models.size(), 23u);
    EXPECT_EQ(models["contemporary"], 1655u);
    EXPECT_EQ(models["fantasy"], 274u);
    EXPECT_EQ(models["nautical"], 161u);
    EXPECT_EQ(models["neutral"], 240u);
    // An empty query matches every entry, so this walks all the models that a search can return.
    for (const StockModel* m : search_stock_models(library, {}))
        EXPECT_FALSE(m->id.starts_with("lab_"));
}

}  // namespace
}  // namespace dravo::stock3d
