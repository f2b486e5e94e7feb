/*
 * Runs the template copy on real folders and checks both what the game folder holds afterwards and
 * that a refused copy changed nothing. Each test builds a template and a game folder under one
 * temporary folder, calls copy_template_into and then looks at the disk.
 */
#include "dravo/dravo-agent/config/template_copy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dravo/dravo-agent/config/tests/temp_folder.h"

namespace dravo::agent {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Sorted because the order in which a folder's entries are listed is up to the system, which would
// make the comparisons unstable.
std::vector<std::string> sorted_files(const fs::path& root) {
    auto files = list_files_relative(root);
    EXPECT_TRUE(files) << files.error();
    std::vector<std::string> out;
    // A failed listing is reported above and then counts as empty, so the test goes on without
    // reading a value that isn't there.
    for (const fs::path& file : files.value_or(std::vector<fs::path>{}))
        out.push_back(file.string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TemplateCopy, GameFolderEndsHoldingExactlyTheTemplatesFiles) {
    TempFolder dir;
    dir.write("tpl/tovlen.toml", "name = 't'\n");
    dir.write("tpl/server/main.luau", "print(1)\n");
    dir.write("game/tovlen.toml", "old\n");
    dir.write("game/server/extra.luau", "x\n");
    dir.write("game/deep/a/b.txt", "x\n");
    ASSERT_TRUE(copy_template_into(dir.path() / "tpl", dir.path() / "game"));
    // Covers the three outcomes at once: tovlen.toml is in both folders, main.luau only in the
    // template, extra.luau and b.txt only in the game.
    EXPECT_EQ(sorted_files(dir.path() / "game"),
              (std::vector<std::string>{"server/main.luau", "tovlen.toml"}));
    EXPECT_TRUE(fs::is_directory(dir.path() / "game/deep/a"));  // emptied folders stay
    // Copying again over an equal folder deletes nothing and keeps the files.
    ASSERT_TRUE(copy_template_into(dir.path() / "tpl", dir.path() / "game"));
    EXPECT_EQ(sorted_files(dir.path() / "game").size(), 2u);

    // A missing game folder is made with the first file's parents.
    ASSERT_TRUE(copy_template_into(dir.path() / "tpl", dir.path() / "new/game"));
    EXPECT_EQ(sorted_files(dir.path() / "new/game").size(), 2u);
    // A template without files leaves a missing game folder missing.
    fs::create_directories(dir.path() / "empty/sub");
    ASSERT_TRUE(copy_template_into(dir.path() / "empty", dir.path() / "none"));
    EXPECT_FALSE(fs::exists(dir.path() / "none"));
}

TEST(TemplateCopy, LinksAndMissingTemplatesFailBeforeAnyChange) {
    TempFolder dir;
    dir.write("tpl/a.txt", "a\n");
    dir.write("game/keep.txt", "keep\n");
    // The link leads to a real folder with a file in it, so following it by mistake would be
    // possible and has to show up as a failure.
    fs::create_directory_symlink(dir.path() / "game", dir.path() / "tpl/linked");
    auto linked = copy_template_into(dir.path() / "tpl", dir.path() / "game");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error(), "linked: a link, not copied");
    EXPECT_TRUE(fs::exists(dir.path() / "game/keep.txt"));
    // a.txt is an ordinary file that could be copied; its absence shows that the link was found
    // before copying began.
    EXPECT_FALSE(fs::exists(dir.path() / "game/a.txt"));

    auto missing = copy_template_into(dir.path() / "nothing", dir.path() / "game");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with((dir.path() / "nothing").string() + ": "));

    // A link inside the game folder stops the copy before a deletion.
    fs::remove(dir.path() / "tpl/linked");
    // The template has no link any more, so this failure can only come from the game folder. The
    // target doesn't exist, which shows that the link itself is what counts.
    fs::create_symlink(dir.path() / "elsewhere", dir.path() / "game/out");
    auto game_link = copy_template_into(dir.path() / "tpl", dir.path() / "game");
    ASSERT_FALSE(game_link);
    EXPECT_EQ(game_link.error(), "out: a link, not copied");
    EXPECT_TRUE(fs::exists(dir.path() / "game/keep.txt"));
}

}  // namespace
}  // namespace dravo::agent
