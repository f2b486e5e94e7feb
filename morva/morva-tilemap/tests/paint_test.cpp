/*
 * Checks painting on small blank maps: rows of characters drawn through a legend, an area mask,
 * and flood fills. Results come back as a new map or an `Issue`, and a test may pass one result on
 * as the next call's input. `roles` turns ground tiles into offsets from `b`, so the expected
 * grids show which border variant was picked. Refusals are compared as full text, path included.
 */
#include "morva/morva-tilemap/paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva/morva-tilemap/read.h"

namespace morva::tilemap {
namespace {

constexpr std::uint32_t b = 100;

// Dereferences the result unchecked, so both sides must be 1 to 128. Its one tileset reference
// caps tile values at 4096.
TileMap blank(std::uint32_t w, std::uint32_t h) {
    return *new_tile_map("m", "M", w, h, "images/t.png", 0);
}

// The ground of rows y0.. and columns x0.. as offsets from b (-1 where the tile is no area
// tile).
std::vector<std::vector<int>> roles(const TileMap& m, std::uint32_t x0, std::uint32_t y0,
                                    std::uint32_t w, std::uint32_t h) {
    std::vector<std::vector<int>> out;
    for (std::uint32_t y = y0; y < y0 + h; ++y) {
        out.emplace_back();
        for (std::uint32_t x = x0; x < x0 + w; ++x) {
            // `v` is unsigned, so `v >= b` has to hold before the subtraction; an empty cell, 0,
            // gives -1 instead of wrapping.
            const std::uint32_t v = m.ground[y * m.width + x];
            out.back().push_back(v >= b && v <= b + 12 ? static_cast<int>(v - b) : -1);
        }
    }
    return out;
}

TEST(MapPaint, AreasAreBorderedByTheirNeighbours) {
    Legend legend{{U'#', LegendEntry{.area = b}}, {U'.', LegendEntry{.ground = 1}}};
    const std::vector<std::string> block{"###", "###", "###"};
    auto middle = draw_rows(blank(7, 7), 2, 2, block, legend);
    ASSERT_TRUE(middle) << middle.error().to_string();
    // Offset 0 has area on all four sides; 1, 2, 3 and 4 are open above, below, left and right. 5,
    // 7, 9 and 11 are the corners: top left, top right, bottom left, bottom right.
    EXPECT_EQ(roles(*middle, 2, 2, 3, 3),
              (std::vector<std::vector<int>>{{5, 1, 7}, {3, 0, 4}, {9, 2, 11}}));

    // Beyond the map's edge counts as more area: at (0, 0) the top and left cells get no border,
    // and just the right column and bottom row do.
    auto corner = draw_rows(blank(7, 7), 0, 0, block, legend);
    ASSERT_TRUE(corner);
    EXPECT_EQ(roles(*corner, 0, 0, 3, 3),
              (std::vector<std::vector<int>>{{0, 0, 4}, {0, 0, 4}, {2, 2, 11}}));

    // Plain ground in the centre takes that cell out of the area; the ring is re-bordered.
    const std::vector<std::string> dot{"."};
    // The ring is now one cell thick, with opposite sides open. Above wins over below (1, not 2)
    // and left over right (3, not 4).
    auto holed = draw_rows(*middle, 3, 3, dot, legend);
    ASSERT_TRUE(holed);
    EXPECT_EQ(roles(*holed, 2, 2, 3, 3),
              (std::vector<std::vector<int>>{{5, 1, 7}, {3, -1, 3}, {9, 1, 11}}));

    // The space leaves its cell untouched, so that cell stays 0 and reads as -1.
    const std::vector<std::string> ell{"##", "# "};
    auto l = draw_rows(blank(6, 6), 2, 2, ell, legend);
    ASSERT_TRUE(l);
    EXPECT_EQ(roles(*l, 2, 2, 2, 2), (std::vector<std::vector<int>>{{5, 7}, {9, -1}}));
}

TEST(MapPaint, RowsAndTheirRefusals) {
    Legend legend{{U'g', LegendEntry{.ground = 2, .solid = true}},
                  {U'\u00e9', LegendEntry{.decor = 3, .decor_layer = 1}}};
    // Trailing spaces past the edge are fine; é takes one column.
    const std::vector<std::string> rows{"g\u00e9g    "};
    auto drawn = draw_rows(blank(3, 1), 0, 0, rows, legend);
    ASSERT_TRUE(drawn) << drawn.error().to_string();
    EXPECT_EQ(drawn->ground, (std::vector<std::uint32_t>{2, 0, 2}));
    EXPECT_EQ(drawn->collision, (std::vector<std::uint8_t>{1, 0, 1}));
    // Drawing on decor layer 1 of a map without decor creates layer 0 as well.
    ASSERT_EQ(drawn->decor.size(), 2u);
    EXPECT_EQ(drawn->decor[1][1], 3u);

    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Legend legend;
        std::string issue;
    };
    // The 4097 case draws "g", which its legend lacks, yet the tile is what gets refused: legend
    // values are judged before characters are looked up.
    const Case cases[] = {
        {"off the map", {"ggggx"}, legend, "rows: row 0 reaches (3, 0), off the 3 x 1 map"},
        {"off the map before the legend", {"   x"}, legend,
         "rows: row 0 reaches (3, 0), off the 3 x 1 map"},
        {"no legend entry", {"gx"}, legend, "legend: no legend entry for 'x'"},
        {"a decor tile out of range", {"g"}, Legend{{U'd', LegendEntry{.decor = 4097}}},
         "layers.ground: 4097 is not 0 (empty) or a tile from 1 to 4096"},
        {"a decor layer past the limit", {"d"}, Legend{{U'd', LegendEntry{.decor = 1, .decor_layer = 4}}},
         "layers.decor[4]: at most 4 decor layers"},
        {"not UTF-8", {"g\xff"}, legend, "rows: row 0 is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto refused = draw_rows(blank(3, 1), 0, 0, c.rows, c.legend);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().to_string(), c.issue);
    }
    // The mask needs one byte per map cell: 3 here, and 2 are given.
    auto wrong = paint_area(blank(3, 1), {LayerKind::ground, 0}, std::vector<std::uint8_t>(2, 1), b);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().to_string(), "area: the area is not the map's size");
}

TEST(MapPaint, FloodFillsStayConnectedAndOnTheMap) {
    TileMap m = blank(4, 3);
    auto all = flood_fill(m, {LayerKind::ground, 0}, 1, 1, 9);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->ground, std::vector<std::uint32_t>(12, 9));

    // A wall of 1s splits the map; the fill never crosses a diagonal gap.
    m.ground = {0, 1, 0, 0,  //
                1, 0, 0, 0,  //
                0, 0, 0, 0};
    auto half = flood_fill(m, {LayerKind::ground, 0}, 0, 0, 5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->ground, (std::vector<std::uint32_t>{5, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // Layer 1 doesn't exist yet and counts as all 0. The walls are on the ground layer, so they
    // don't stop this fill and all 12 cells become 4.
    auto decor = flood_fill(m, {LayerKind::decor, 1}, 0, 0, 4);
    ASSERT_TRUE(decor);
    EXPECT_EQ(decor->decor.size(), 2u);
    EXPECT_EQ(decor->decor[1], std::vector<std::uint32_t>(12, 4));

    auto solid = flood_fill(m, {LayerKind::collision, 0}, 0, 0, 2);
    ASSERT_FALSE(solid);
    EXPECT_EQ(solid.error().to_string(), "collision: 2 is not 0 (passable) or 1 (solid)");
    auto off = flood_fill(m, {LayerKind::ground, 0}, 4, 0, 1);
    ASSERT_FALSE(off);
    EXPECT_EQ(off.error().to_string(), "layers.ground: (4, 0) is off the map");
}

}  // namespace
}  // namespace morva::tilemap
