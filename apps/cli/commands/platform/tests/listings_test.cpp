// The listings file of `describe`: decoding, normalizing and the error texts.
#include "apps/cli/commands/platform/listings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/cli/commands/platform/listing_rules.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

class ListingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("listings-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& text) {
        const fs::path path = dir_ / "listings.toml";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string error_of(const std::string& text) {
        auto read = read_listings(write(text));
        EXPECT_FALSE(read) << text;
        return read ? "" : read.error().to_string();
    }

    fs::path dir_;
};

TEST_F(ListingsFile, ReadsEntriesInFileOrderWithNormalizedTags) {
    auto read = read_listings(
        write("version = 3\n"
              "[[game]]\nslug = \"first\"\ntags = [\"  Puzzle \", \"puzzle\", \"ABC\"]\n"
              "description = \"  Solve it.  \"\n"
              "[[game]]\nslug = \"second\"\ntags = []\n"
              "[[game]]\nslug = \"third\"\ntags = [\"x1\"]\ndescription = \"\"\n"));
    ASSERT_TRUE(read) << read.error().to_string();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].slug, "first");
    EXPECT_EQ((*read)[0].update.tags, (std::vector<std::string>{"puzzle", "abc"}));
    EXPECT_EQ((*read)[0].update.description, "Solve it.");
    EXPECT_EQ((*read)[1].update.tags, std::vector<std::string>{});
    EXPECT_FALSE((*read)[1].update.description.has_value());
    EXPECT_EQ((*read)[2].update.description, "");
    EXPECT_FALSE((*read)[0].update.title || (*read)[0].update.visibility ||
                 (*read)[0].update.allow_remix || (*read)[0].update.template_price);
}

TEST_F(ListingsFile, ArrayFormAndEmptyList) {
    auto read = read_listings(write("game = [[\"g\", \"About\", [\"ab\"]]]\n"));
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ((*read)[0].update.description, "About");
    auto empty = read_listings(write("game = []\n"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(ListingsFile, ShapeErrorsShowThePlaceAndTheMessage) {
    const std::string prefix = "reading " + (dir_ / "listings.toml").string() + ": ";
    struct Case {
        std::string text;
        std::string message;  // the reader's last line
    };
    const Case cases[] = {
        {"", "missing field `game`"},
        {"other = 1\n", "missing field `game`"},
        {"[[game]]\ntags = []\n", "missing field `slug`"},
        {"[[game]]\nslug = \"a\"\n", "missing field `tags`"},
        {"[[game]]\nslug = \"a\"\ntags = []\ntitle = \"T\"\n",
         "unknown field `title`, expected one of `slug`, `description`, `tags`"},
        {"game = [[\"a\", \"b\"]]\n", "invalid length 2, expected struct Listing with 3 elements"},
        {"[game]\nslug = \"a\"\n", "invalid type: map, expected a sequence"},
        {"[[game]]\nslug = \"a\"\ntags = \"ab\"\n",
         "invalid type: string \"ab\", expected a sequence"},
        {"[[game]]\nslug = \"a\"\ntags = [5]\n", "invalid type: integer `5`, expected a string"},
        {"game = [\"a\"]\n", "invalid type: string \"a\", expected struct Listing"},
    };
    for (const Case& c : cases) {
        const std::string error = error_of(c.text);
        EXPECT_EQ(error.rfind(prefix + "TOML parse error at line ", 0), 0u) << error;
        EXPECT_TRUE(error.ends_with("\n" + c.message)) << error;
    }
    const std::string located = error_of("[[game]]\nslug = \"a\"\ntags = [5]\n");
    EXPECT_NE(located.find("line 3, column 9\n  |\n3 | tags = [5]\n  |         ^\n"),
              std::string::npos)
        << located;
    EXPECT_EQ(error_of("game = [").rfind(prefix + "TOML parse error at line 1", 0), 0u);
    // Texts that nest deeper than a reader may recurse are refused, not followed.
    for (const std::string& deep :
         {"a" +
              [] {
                  std::string dots;
                  for (int i = 0; i < 100000; ++i) dots += ".b";
                  return dots;
              }() +
              " = 1\n",
          "game = " + std::string(100000, '[') + std::string(100000, ']')}) {
        EXPECT_TRUE(error_of(deep).ends_with("\nkeys and values nest more than 512 levels"));
    }
}

TEST_F(ListingsFile, UnreadableFiles) {
    const fs::path missing = dir_ / "nope.toml";
    auto read = read_listings(missing);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().to_string(),
              "reading " + missing.string() + ": No such file or directory");
    EXPECT_EQ(error_of("game = []\n# \xff\n"), "reading " + (dir_ / "listings.toml").string() +
                                                   ": stream did not contain valid UTF-8");
}

TEST_F(ListingsFile, TheFirstBadEntryEndsTheRead) {
    EXPECT_EQ(error_of("[[game]]\nslug = \"one\"\ntags = []\n"
                       "[[game]]\nslug = \"two\"\ntags = [\"a\"]\n"
                       "[[game]]\nslug = \"three\"\ntags = [\"b\"]\n"),
              "two: its tags: Length");
}

TEST(ListingCheck, ProblemsNameTheSlugFieldAndKind) {
    const std::string long_description(2001, 'd');
    std::string padded(1990, 'd');
    padded = std::string(10, ' ') + padded + std::string(10, ' ');
    const std::vector<std::string> nine = {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"};
    std::vector<std::string> nine_with_repeat = nine;
    nine_with_repeat[8] = "T1";
    struct Case {
        Listing listing;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{"g", {"a"}, {}}, "g: its tags: Length"},
        {{"g", {std::string(21, 'a')}, {}}, "g: its tags: Length"},
        {{"g", {"a b"}, {}}, "g: its tags: Characters"},
        {{"g", {"a_b"}, {}}, "g: its tags: Characters"},
        {{"g",
          {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
           "\xa9"},
          {}},
         "g: its tags: Length"},
        {{"g", nine, {}}, "g: its tags: TooMany"},
        {{"g", nine_with_repeat, {}}, ""},
        {{"g", {}, long_description}, "g: its description: Length"},
        {{"g", {}, std::string(2000, 'd')}, ""},
        {{"g", {}, padded}, "g: its description: Length"},
        {{"g", {"a"}, long_description}, "g: its tags: Length"},
        {{"", {}, {}},
         "\"\": its slug: must be 1 to 64 characters from a-z, 0-9, \"-\" and \"_\", "
         "not starting with \"-\""},
        {{"../admin", {}, {}},
         "\"../admin\": its slug: must be 1 to 64 characters from a-z, 0-9, "
         "\"-\" and \"_\", not starting with \"-\""},
        {{"My-Game", {}, {}},
         "\"My-Game\": its slug: must be 1 to 64 characters from a-z, 0-9, "
         "\"-\" and \"_\", not starting with \"-\""},
    };
    for (const Case& c : cases) {
        auto checked = check_listing(c.listing);
        if (c.error.empty()) {
            EXPECT_TRUE(checked) << checked.error().to_string();
        } else {
            ASSERT_FALSE(checked) << c.error;
            EXPECT_EQ(checked.error().to_string(), c.error);
        }
    }
}

TEST(ListingRules, TagsAreTrimmedLowerCasedAndDeduplicated) {
    auto tags = normalize_listing_tags({"\xe2\x80\x83 Co-Op\t", "co-op", "RPG"});
    ASSERT_TRUE(tags);
    EXPECT_EQ(*tags, (std::vector<std::string>{"co-op", "rpg"}));
    auto blank = normalize_listing_description(" \n\t ");
    ASSERT_TRUE(blank);
    EXPECT_EQ(*blank, "");
}

}  // namespace
}  // namespace cli
