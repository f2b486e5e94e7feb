/*
 * Checks that tile arrays can be lifted out of a map document as 32-bit unsigned numbers and put
 * back unchanged. `pack_map_layers` returns the arrays with their dotted paths and a document with
 * null in their places; `value_at_path` follows such a path, both to inspect a value and to
 * restore it. Most tests start from one small map that mixes arrays that qualify with arrays that
 * don't.
 */
#include "dravo/dravo-package/bundle/map_packing.h"

#include <gtest/gtest.h>

#include <limits>

namespace dravo::package {
namespace {

// Holds the edge cases of packing: a negative tile, a fraction, an empty row and 4294967295, the
// largest 32-bit value.
DataValue town() {
    return DataValue(DataMap{
        {"collision", DataList{0, 1, 0, 1}},
        {"layers", DataMap{{"decor", DataList{DataList{4, 5}, DataList{-1, 2}, DataList{}}},
                           {"ground", DataList{1, 2.5, 3}},
                           {"overhead", DataList{7, 4294967295.0}}}},
        {"size", DataList{2, 2}},
    });
}

TEST(MapPacking, PacksQualifyingArraysInOrder) {
    const PackedMap packed = pack_map_layers(town());
    // Path indexes are those of the original rows: the empty row is `decor.2` even though
    // `decor.1` was not packed.
    const std::vector<PackedLayerDto> expected = {
        {"collision", {0, 1, 0, 1}},
        {"layers.decor.0", {4, 5}},
        {"layers.decor.2", {}},
        {"layers.overhead", {7, 4294967295u}},
    };
    EXPECT_EQ(packed.layers, expected);
    // The negative decor row and the ground with 2.5 stay as they were.
    EXPECT_EQ(*value_at_path(packed.document, "layers.decor.1"), DataValue(DataList{-1, 2}));
    EXPECT_EQ(*value_at_path(packed.document, "layers.ground"), DataValue(DataList{1, 2.5, 3}));
    EXPECT_TRUE(value_at_path(packed.document, "collision")->is_null());
    EXPECT_TRUE(value_at_path(packed.document, "layers.decor.0")->is_null());
}

TEST(MapPacking, RefusesWhatIsNotATileNumber) {
    // -0.0 would lose its sign as an integer, and 4294967296 is one past the largest 32-bit value.
    for (const DataValue& bad :
         {DataValue(-0.0), DataValue(4294967296.0), DataValue(0.5), DataValue("1"),
          DataValue(std::numeric_limits<double>::quiet_NaN())}) {
        // The 1 alone would qualify; a single bad element keeps the whole array in the document.
        const PackedMap packed =
            pack_map_layers(DataValue(DataMap{{"collision", DataList{1, bad}}}));
        EXPECT_TRUE(packed.layers.empty());
    }
    // Without `layers` only `collision` can be packed; a non-list decor gives no decor paths.
    const PackedMap packed = pack_map_layers(
        DataValue(DataMap{{"layers", DataMap{{"decor", DataMap{{"0", DataList{1}}}}}}}));
    EXPECT_TRUE(packed.layers.empty());
}

TEST(MapPacking, ValueAtPath) {
    const DataValue map = town();
    ASSERT_NE(value_at_path(map, "layers.decor.+0"), nullptr);
    // Compares pointers, so both spellings must reach the same element.
    EXPECT_EQ(value_at_path(map, "layers.decor.+0"), value_at_path(map, "layers.decor.0"));
    EXPECT_EQ(value_at_path(map, "layers.decor.-0"), nullptr);
    EXPECT_EQ(value_at_path(map, "layers.decor."), nullptr);
    EXPECT_EQ(value_at_path(map, "layers.decor.3"), nullptr);
    EXPECT_EQ(value_at_path(map, "layers.decor.+"), nullptr);
    // Too large even for a 64-bit index, so it must give null and not wrap to a valid row.
    EXPECT_EQ(value_at_path(map, "layers.decor.99999999999999999999"), nullptr);
    EXPECT_EQ(value_at_path(map, "size.0.x"), nullptr);
    EXPECT_EQ(value_at_path(map, ""), nullptr);
}

TEST(MapPacking, RestoringAndPackingAgainIsStable) {
    PackedMap packed = pack_map_layers(town());
    DataValue restored = packed.document;
    for (const PackedLayerDto& layer : packed.layers) {
        DataList tiles;
        // A double holds every 32-bit integer exactly, so this conversion loses nothing.
        for (std::uint32_t t : layer.tiles) tiles.emplace_back(static_cast<double>(t));
        *value_at_path(restored, layer.path) = DataValue(std::move(tiles));
    }
    EXPECT_EQ(restored, town());
    const PackedMap again = pack_map_layers(restored);
    EXPECT_EQ(again.document, packed.document);
    EXPECT_EQ(again.layers, packed.layers);
}

}  // namespace
}  // namespace dravo::package
