/*
 * Checks the map layout against exact strings and the file writes against real folders. The layout
 * tests build values in memory and never touch the disk; one of them parses the text back to show
 * that cutting rows changes no value. The MapFileWrites tests each work in a temporary folder of
 * their own and look at what is left on disk after success, refusal and failure.
 */
#include "dravo/dravo-package/save/maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/save/file_writes.h"
#include "lib/sys/files.h"

namespace dravo::package {
namespace {
namespace fs = std::filesystem;

// Counts up from `start`: numbers(2, 9) is [9, 10].
DataValue numbers(int count, int start = 0) {
    DataList list;
    for (int i = 0; i < count; ++i) list.emplace_back(start + i);
    return DataValue(std::move(list));
}

// Takes any value, so that the width cases can also pass a `size` that is not a list.
DataValue size_map(DataValue size) { return DataValue(DataMap{{"size", std::move(size)}}); }

// Eight tiles exceed the width of 4 and become two rows, while the two numbers of `size` do not
// and stay on one line.
TEST(MapFileText, LaysOutTheGridByTheMapWidth) {
    const DataValue map(DataMap{
        {"layers", DataMap{{"ground", numbers(8, 1)}}},
        {"size", DataList{4, 2}},
        {"tile_px", 16},
    });
    EXPECT_EQ(map_file_text(map),
              "{\n"
              "  \"layers\": {\n"
              "    \"ground\": [\n"
              "      1, 2, 3, 4,\n"
              "      5, 6, 7, 8\n"
              "    ]\n"
              "  },\n"
              "  \"size\": [4, 2],\n"
              "  \"tile_px\": 16\n"
              "}\n");
}

TEST(MapFileText, RowWidth) {
    const double huge = 1e30;
    struct Case {
        DataValue map;
        std::uint64_t width;
    };
    // 0.5 is below 1 and falls back to 32, while 7.9 is cut to 7. A bare 8 is not a list, and "8"
    // is not a number. 1e30 lies past the 64-bit range and gives the largest width, with which no
    // list is ever cut.
    const Case cases[] = {
        {DataValue(DataMap{}), 32},
        {size_map(DataList{48, 32}), 48},
        {size_map(DataList{0.5, 2}), 32},
        {size_map(DataList{7.9, 3}), 7},
        {size_map(DataList{}), 32},
        {size_map(DataList{"8"}), 32},
        {size_map(8), 32},
        {size_map(DataList{std::numeric_limits<double>::quiet_NaN()}), 32},
        {size_map(DataList{huge}), std::numeric_limits<std::uint64_t>::max()},
        {DataValue(DataList{}), 32},
    };
    for (const Case& c : cases) EXPECT_EQ(map_row_width(c.map), c.width);
}

TEST(MapFileText, ListsAndPlainValues) {
    std::string out;
    // As many elements as the width still fit on one line; the fourth one below forces rows.
    write_json_value(numbers(3), 0, 3, out);
    EXPECT_EQ(out, "[0, 1, 2]");
    // write_json_value appends, so the string has to be emptied between checks.
    out.clear();
    write_json_value(numbers(4), 0, 3, out);
    EXPECT_EQ(out, "[\n  0, 1, 2,\n  3\n]");
    out.clear();
    // Decor layers: a list of lists opens each inner list on its own line.
    write_json_value(DataValue(DataList{numbers(3), numbers(2)}), 2, 2, out);
    // Starting at 2 spaces, the inner lists stand at 4 and their rows at 6, and the last bracket
    // returns to 2. The opening bracket has no spaces because the caller places it.
    EXPECT_EQ(out, "[\n    [\n      0, 1,\n      2\n    ],\n    [0, 1]\n  ]");
    out.clear();
    write_json_value(
        DataValue(DataMap{
            {"e", DataMap{}}, {"l", DataList{}}, {"n", DataValue()}, {"x", 2.0}, {"y", 0.5}}),
        0, 32, out);
    EXPECT_EQ(out, "{\n  \"e\": {},\n  \"l\": [],\n  \"n\": null,\n  \"x\": 2,\n  \"y\": 0.5\n}");
    // JSON has no infinity, so the number is written as null.
    EXPECT_EQ(scalar_json(DataValue(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(scalar_json(DataValue(DataList{1})), "[]");
    // Long lists of strings are cut as well, whatever their key.
    EXPECT_EQ(map_file_text(DataValue(
                  DataMap{{"size", DataList{2}}, {"tileset_refs", DataList{"a", "b", "c"}}})),
              "{\n  \"size\": [2],\n  \"tileset_refs\": [\n    \"a\", \"b\",\n    \"c\"\n  ]\n}\n");
}

// The width is 3, so the value goes through cut rows, lists inside a list, a two-byte UTF-8 letter
// and escaped quotes.
TEST(MapFileText, ReadsBackAsTheSameValue) {
    const DataValue map(DataMap{{"collision", numbers(6)},
                                {"layers", DataMap{{"decor", DataList{numbers(6), numbers(6, 9)}}}},
                                {"name", "t\xC3\xA9st \"x\""},
                                {"size", DataList{3, 2}}});
    auto back = parse_json_value("maps/a.json", map_file_text(map));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, map);
}

// The folder name joins the run's seed and the test's name, which keeps the tests of one run
// apart.
class MapFileWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("save_maps_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A value writes the map and nullopt removes it. Removing one that was never there succeeds, so
// callers need not look first.
TEST_F(MapFileWrites, WritesAndRemovesOneMap) {
    const DataValue map(DataMap{{"size", DataList{1, 1}}});
    // The fixture makes no `maps` folder, so this also shows that the write creates it.
    ASSERT_TRUE(write_map_file(dir_, "town", map).has_value());
    EXPECT_EQ(*sys::read_file(dir_ / "maps" / "town.json"), map_file_text(map));
    EXPECT_FALSE(fs::exists(dir_ / "maps" / ".town.json.tmp"));
    ASSERT_TRUE(write_map_file(dir_, "town", std::nullopt).has_value());
    EXPECT_FALSE(fs::exists(dir_ / "maps" / "town.json"));
    EXPECT_TRUE(write_map_file(dir_, "never", std::nullopt).has_value());
}

TEST_F(MapFileWrites, RefusesIdsThatLeaveTheFolder) {
    const DataValue map(DataMap{});
    // The backslash is refused as well, although POSIX allows it in a file name.
    for (const std::string_view id : {"../evil", "a/b", "..", "", "x\\y"}) {
        auto written = write_map_file(dir_, id, map);
        ASSERT_FALSE(written.has_value()) << id;
        EXPECT_TRUE(written.error().message().starts_with("maps/")) << written.error().message();
    }
    // From inside `maps`, "../evil" would have ended up here.
    EXPECT_FALSE(fs::exists(dir_ / "evil.json"));
}

TEST_F(MapFileWrites, AMapsFolderLinkedElsewhereIsLeftAlone) {
    const fs::path game = dir_ / "game";
    fs::create_directories(game);
    fs::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "outside" / "town.json") << "kept";
    fs::create_symlink(dir_ / "outside", game / "maps");
    // Removing is tried too: followed through the link, it would delete the file outside.
    for (const bool remove : {false, true}) {
        auto written = write_map_file(game, "town",
                                      remove ? std::nullopt : std::optional(DataValue(DataMap{})));
        ASSERT_FALSE(written.has_value()) << remove;
        EXPECT_EQ(written.error().message(), "maps: links to a place outside the game folder");
        EXPECT_EQ(*sys::read_file(dir_ / "outside" / "town.json"), "kept");
    }
}

TEST_F(MapFileWrites, AtomicWriteReplacesAStaleTemporaryFile) {
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // write under test.
    std::ofstream(dir_ / "settings.json") << "old";
    std::ofstream(dir_ / ".settings.json.tmp") << "stale";
    ASSERT_TRUE(write_file_atomically(dir_, "settings.json", "new").has_value());
    EXPECT_EQ(*sys::read_file(dir_ / "settings.json"), "new");
    EXPECT_FALSE(fs::exists(dir_ / ".settings.json.tmp"));
    // The missing folder is not created, and the message names the file without its path.
    auto failed = write_file_atomically(dir_ / "missing", "x.json", "x");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), "x.json: No such file or directory");
}

TEST_F(MapFileWrites, FailedReplaceRemovesTheTemporaryFile) {
    // A folder where the file belongs: the rename fails and the folder stays as it was.
    fs::create_directories(dir_ / "settings.json");
    // The inner file shows that the folder was neither replaced nor emptied.
    std::ofstream(dir_ / "settings.json" / "inner") << "kept";
    auto failed = write_file_atomically(dir_, "settings.json", "new");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), "settings.json: Is a directory");
    // The rename fails after the temporary file was written, so it has to be cleaned up on that
    // path as well.
    EXPECT_FALSE(fs::exists(dir_ / ".settings.json.tmp"));
    EXPECT_EQ(*sys::read_file(dir_ / "settings.json" / "inner"), "kept");
}

}  // namespace
}  // namespace dravo::package
