// The editor settings files: created once, kept afterwards, and a failed refresh as a warning.
#include "apps/cli/commands/local/editor_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so comparing with a non-empty expected
// text also fails when the file is missing.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a fresh folder holding a minimal manifest. The process id keeps test processes
// running at the same time apart; tests within one process reuse the path, so it is cleared before
// as well as after.
class GameFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("editor-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "tovlen.toml")
            << "name = \"x\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(GameFolder, SettingsFilesAreCreatedWithTheirBytesAndNeverOverwritten) {
    ASSERT_TRUE(refresh_editor_files(dir_));
    EXPECT_EQ(read_bytes(dir_ / ".luaurc"), luaurc_text);
    EXPECT_EQ(luaurc_text.size(), 107u);
    // The `std` alias finds a type file for each library module a script may require, and none
    // for an engine-UI module, which no script can require.
    EXPECT_NE(luaurc_text.find("\"std\":\"./types/std\""), std::string_view::npos);
    for (const char* module : {"chat", "hotbar", "signals", "trading_players", "trading_window"}) {
        const std::string text = read_bytes(dir_ / "types/std" / (std::string(module) + ".luau"));
        // rfind with position 0 can only match at the start, so this is a prefix test: the chat
        // file must begin with -- require("@std/chat").
        EXPECT_EQ(text.rfind(std::string("-- require(\"@std/") + module + "\")", 0), 0u) << module;
    }
    EXPECT_FALSE(fs::exists(dir_ / "types/std/build.luau"));
    EXPECT_EQ(read_bytes(dir_ / ".vscode/settings.json"), vscode_settings_text);
    EXPECT_EQ(vscode_settings_text.size(), 193u);
    EXPECT_EQ(read_bytes(dir_ / ".vscode/extensions.json"), vscode_extensions_text);

    // One file is edited and another deleted, so the second refresh must decide file by file: the
    // edit stays, the deleted file returns.
    std::ofstream(dir_ / ".vscode/settings.json", std::ios::trunc) << "{}";
    fs::remove(dir_ / ".vscode/extensions.json");
    ASSERT_TRUE(refresh_editor_files(dir_));
    EXPECT_EQ(read_bytes(dir_ / ".vscode/settings.json"), "{}");
    EXPECT_EQ(read_bytes(dir_ / ".vscode/extensions.json"), vscode_extensions_text);
}

TEST_F(GameFolder, ProblemsFailWithOneErrorPrefixALine) {
    struct Case {
        const char* blocks;
        const char* failure;
    };
    // In the two-problem case the second line carries its own "error: " while the first has none
    // in the string.
    const Case cases[] = {
        {"[blocks.mystery]\nversion = \"1\"\n",
         "tovlen.toml: blocks.mystery: unknown block \"mystery\""},
        {"[blocks.mystery]\nversion = \"1\"\n[blocks.riddle]\nversion = \"1\"\n",
         "tovlen.toml: blocks.mystery: unknown block \"mystery\"\n"
         "error: tovlen.toml: blocks.riddle: unknown block \"riddle\""},
    };
    for (const Case& c : cases) {
        // The blocks come after the top-level keys because in TOML a key after a table header
        // belongs to that table.
        std::ofstream(dir_ / "tovlen.toml", std::ios::trunc)
            << "name = \"x\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n"
            << c.blocks;
        auto refreshed = refresh_editor_files(dir_);
        ASSERT_FALSE(refreshed) << c.blocks;
        EXPECT_EQ(refreshed.error().to_string(), c.failure);
        EXPECT_FALSE(fs::exists(dir_ / ".luaurc"));
    }
}

TEST_F(GameFolder, AFailedRefreshIsOneWarningLine) {
    fs::create_directories(dir_ / "types");
    // A regular file takes the name the settings directory needs, which makes the refresh fail.
    std::ofstream(dir_ / ".vscode") << "a file";
    testing::internal::CaptureStderr();
    refresh_editor_files_or_warn(dir_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Couldn't refresh editor types: ", 0), 0u) << err;
    // The first newline must be the last character, so there is exactly one line. Empty output
    // would pass here, since both sides become npos; the prefix check above catches it.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
}  // namespace cli
