/*
 * Guards the built-in word lists and the loader that reads replacements from a folder. The first
 * test compares each built-in text's size and heading and the entry counts of the filter built
 * from them, so an edit to a list must update these numbers too. The folder tests write small
 * files into a temporary directory of their own and check either the loaded filter or the exact
 * refusal.
 */
#include "morva/morva-moderation/word_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace morva::moderation {
namespace {

namespace fs = std::filesystem;

// With in_word_only false this counts every entry of the tier, in-word ones included, so 226
// strong entries contain the 4 counted separately.
std::size_t count_tier(const WordFilter& filter, FilterTier tier, bool in_word_only) {
    return std::count_if(filter.entries.begin(), filter.entries.end(), [&](const FilterEntry& e) {
        return e.tier == tier && (!in_word_only || e.in_word);
    });
}

TEST(WordLists, BuiltInListsHaveTheirSizesCountsAndHeadings) {
    struct Golden {
        const char* file;
        std::size_t bytes;
        const char* heading;
    };
    const Golden goldens[] = {
        {"mild.txt", 897,
         "# Mild: passes Standard chat; masked for teens; refused in names and game text.\r\n"},
        {"strong.txt", 2478, "# Strong: masked in all chat; refused in names and game text.\r\n"},
        {"severe.txt", 528,
         "# Severe: masked everywhere; a hit in a published package holds it for review.\r\n"
         "# Slurs, sexual content involving minors, and calls to self-harm.\r\n"},
        {"allow.txt", 1034,
         "# Allowed: whole words never flagged, though a listed word sits inside them\r\n"},
    };
    for (const Golden& golden : goldens) {
        const std::string_view text = built_in_list(golden.file);
        // Sizes are in bytes and include the carriage returns, so converting the line endings
        // alone fails the test.
        EXPECT_EQ(text.size(), golden.bytes) << golden.file;
        EXPECT_TRUE(text.starts_with(golden.heading)) << golden.file;
    }
    const WordFilter filter = default_word_filter();
    EXPECT_EQ(count_tier(filter, FilterTier::Mild, false), 89u);
    EXPECT_EQ(count_tier(filter, FilterTier::Mild, true), 0u);
    EXPECT_EQ(count_tier(filter, FilterTier::Strong, false), 226u);
    EXPECT_EQ(count_tier(filter, FilterTier::Strong, true), 4u);
    EXPECT_EQ(count_tier(filter, FilterTier::Severe, false), 37u);
    EXPECT_EQ(count_tier(filter, FilterTier::Severe, true), 9u);
    EXPECT_EQ(filter.allow.size(), 44u);
    // The allow list guards the innocent words that hold an in-word entry.
    EXPECT_EQ(mask_hits(filter, true, "a torpedo and a shiitake"), "a torpedo and a shiitake");
}

class WordListFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir_ = fs::temp_directory_path() /
               ("tovlen-word-lists-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left; a stray list
        // would change which files load_word_lists finds.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes exactly as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before the loader opens the file.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(WordListFolder, OnlyTheFolderFilesCount) {
    write("strong.txt", "heck\n");
    auto filter = load_word_lists(dir_);
    ASSERT_TRUE(filter) << filter.error().to_string();
    // One entry shows that the built-in lists are not mixed in, and a missing allow.txt simply
    // leaves the allow list empty.
    ASSERT_EQ(filter->entries.size(), 1u);
    EXPECT_EQ(filter->entries[0].tier, FilterTier::Strong);
    EXPECT_TRUE(filter->allow.empty());
}

// The steps build on one folder: allow.txt stays throughout, and each step changes the tier files
// to reach the next refusal.
TEST_F(WordListFolder, RefusalsTable) {
    // No tier file at all would silently filter nothing.
    write("allow.txt", "fine\n");
    auto empty = load_word_lists(dir_);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().to_string(),
              "none of mild.txt, strong.txt and severe.txt is in the folder");

    auto missing = load_word_lists(dir_ / "nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "no such folder");

    write("severe.txt", "bad\xff\n");
    auto not_utf8 = load_word_lists(dir_);
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().to_string(), "severe.txt: not valid UTF-8 text");

    // The invalid file has to go first, so that the only possible complaint is about mild.txt, a
    // directory where a file is expected.
    fs::remove(dir_ / "severe.txt");
    fs::create_directory(dir_ / "mild.txt");
    auto folder = load_word_lists(dir_);
    ASSERT_FALSE(folder);
    EXPECT_TRUE(folder.error().to_string().starts_with("mild.txt: ")) << folder.error().to_string();
}

}  // namespace
}  // namespace morva::moderation
