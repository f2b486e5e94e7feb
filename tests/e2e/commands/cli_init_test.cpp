// `init`: every starter into a new folder, the common files, and refusing a folder in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// Creates games with `init` in temporary folders and compares the results with exact expectations:
// files common to all starters, the complete content of the blank one, and the scripts obby leaves
// out. The later tests cover the target folder itself, which may be missing or empty but not in
// use. Runs go through `isolated`, so the user's own config plays no part. Many checks are byte
// for byte, line endings included, so editing a stored starter file means updating the
// expectations here.
const char* const k_starters[] = {"blank",         "prophunt",   "obby",   "sandbox",
                                  "platformer-2d", "topdown-2d", "rpg-2d", "management-2d"};

e2e::RunOptions isolated(const TempDir& home) {
    return {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}};
}

// Binary mode keeps CR LF pairs visible. A missing file reads as an empty string, so comparing
// with non-empty text also proves that the file exists.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders get a trailing slash, which makes an empty one such as `shared/` visible in the set and
// keeps it distinct from a file of the same name. `generic_string` gives forward slashes on each
// platform.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        files.insert(fs::relative(entry.path(), root).generic_string() +
                     (entry.is_directory() ? "/" : ""));
    }
    return files;
}

TEST(CliInit, EveryStarterWritesTheCommonFiles) {
    for (const char* starter : k_starters) {
        SCOPED_TRACE(starter);
        TempDir home;
        // Neither `new` nor `game` exists yet, so `init` has to create both levels.
        const fs::path dir = home.path() / "new" / "game";
        const auto init = run_cli({"init", dir.string(), "--starter", starter}, isolated(home));
        ASSERT_EQ(init.status, 0) << init.err;
        EXPECT_EQ(init.out, std::string("Created ") + starter + " in " + dir.string() +
                                "\nOpen this folder in your editor and run tovlen-cli dev.\n");
        EXPECT_EQ(init.err, "");
        for (const char* folder : {"server", "client", "shared", "tests", ".vscode"}) {
            EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;
        }
        const std::string start_test = read_bytes(dir / "tests/start.luau");
        // The count includes the carriage returns: the five lines take 72, 62, 27, 33 and 9 bytes
        // with their CR LF, 203 in all. Had the pairs been turned into bare line feeds, it would
        // be 198.
        EXPECT_EQ(start_test.size(), 203u);
        EXPECT_EQ(start_test,
                  "-- Ask the running server for a snapshot. Try checking a specific part\r\n"
                  "-- with assert(test.find(\"baseplate\")) in the blank starter.\r\n"
                  "test.waitUntil(function()\r\n"
                  "    return #test.entities() > 0\r\n"
                  "end, 5)\r\n");
        // This file and `.luaurc` end their lines with a bare line feed, unlike the CR LF texts
        // around them.
        EXPECT_EQ(read_bytes(dir / ".gitignore"), "/runs/\n/types/\n");
        EXPECT_EQ(read_bytes(dir / ".luaurc"),
                  "{\"languageMode\":\"nonstrict\",\"aliases\":{\"blocks\":\"./types/blocks\","
                  "\"shared\":\"./shared\",\"std\":\"./types/std\"}}\n");
        const std::string settings = read_bytes(dir / ".vscode/settings.json");
        EXPECT_EQ(settings.size(), 193u);
        EXPECT_TRUE(settings.ends_with("\"luau-lsp.ignoreGlobs\": [\"types/**\"]\r\n}\r\n"));
        EXPECT_TRUE(read_bytes(dir / ".vscode/extensions.json").ends_with(".luau-lsp\"]}\n"));
        const std::string globals = read_bytes(dir / "types/globals.d.luau");
        EXPECT_EQ(globals.rfind("-- Luau type definitions for this package. Generated; do not "
                                "edit.\n\n-- Globals every script sees.",
                                0),
                  0u);
        // The header above is matched with bare line feeds, yet this declaration ends in CR LF, so
        // the generated file mixes both endings and must not be normalized.
        EXPECT_NE(globals.find("declare function log(...: any): ()\r\n"), std::string::npos);
        // Stored text files keep their CR LF pairs.
        const std::string manifest = read_bytes(dir / "tovlen.toml");
        EXPECT_NE(manifest.find("\r\n"), std::string::npos);
        // Says that the first line feed belongs to the first CR LF pair; a bare one earlier would
        // make the right side smaller. In the blank manifest, `name = "New Game"` is 17
        // characters, so the pair is found at 17 and the line feed at 18. The check before it
        // rules out a file without pairs.
        EXPECT_EQ(manifest.find("\r\n"), manifest.find('\n') - 1);
        // What `check` says of each starter is cli_starters_test's.
    }
}

TEST(CliInit, BlankYieldsExactlyItsFiles) {
    TempDir home;
    const fs::path dir = home.path() / "g";
    // No `--starter` is given, so this also pins blank as the default.
    ASSERT_EQ(run_cli({"init", dir.string()}, isolated(home)).status, 0);
    const std::set<std::string> expected = {".gitignore",
                                            ".luaurc",
                                            ".vscode/",
                                            ".vscode/extensions.json",
                                            ".vscode/settings.json",
                                            "client/",
                                            "client/main.luau",
                                            "scene.json",
                                            "server/",
                                            "server/main.luau",
                                            "shared/",
                                            "tests/",
                                            "tests/start.luau",
                                            "tovlen.toml",
                                            "types/"};
    std::set<std::string> outside_types;
    for (const std::string& file : files_under(dir)) {
        // Entries below `types/` are left out of the exact comparison and checked separately
        // further down; the folder's own entry stays in, so its absence would still be noticed.
        if (!file.starts_with("types/") || file == "types/") outside_types.insert(file);
    }
    EXPECT_EQ(outside_types, expected);
    // The type files: the globals and one generated module per block the game has (the core
    // blocks every game has, and chat).
    EXPECT_TRUE(fs::exists(dir / "types/globals.d.luau"));
    // Present because the manifest below asks for `[blocks.chat]`; player_controller is there
    // without being named in it.
    EXPECT_TRUE(fs::exists(dir / "types/blocks/chat.luau"));
    EXPECT_TRUE(fs::exists(dir / "types/blocks/player_controller.luau"));
    for (const auto& entry : fs::directory_iterator(dir / "types/blocks")) {
        // The stem drops the extension, so `chat.luau` must open with `-- require("@blocks/chat").
        // Generated`. A module written under another block's name fails here.
        const std::string name = entry.path().stem().string();
        EXPECT_EQ(
            read_bytes(entry.path()).rfind("-- require(\"@blocks/" + name + "\"). Generated", 0),
            0u)
            << name;
    }
    const std::string manifest = read_bytes(dir / "tovlen.toml");
    EXPECT_EQ(manifest,
              "name = \"New Game\"\r\nengine_api = 1\r\ntick_hz = 30\r\nmax_players = 16\r\n\r\n"
              "[blocks.chat]\r\nversion = \"1\"\r\n");
    // Adds up as 19 + 16 + 14 + 18 for the four settings, 2 for the blank line and 15 + 15 for the
    // block, each with its CR LF.
    EXPECT_EQ(manifest.size(), 99u);
    EXPECT_EQ(read_bytes(dir / "server/main.luau"), "log(\"Hello from the server!\")\n");
    EXPECT_EQ(read_bytes(dir / "client/main.luau"),
              "Hud.objective(\"Explore the island\")\nlog(\"Island ready\")\n");
    const std::string scene = read_bytes(dir / "scene.json");
    // The total size catches edits that the fragments below would miss, without repeating the
    // whole scene here.
    EXPECT_EQ(scene.size(), 932u);
    for (const char* part : {"\"baseplate\"", "\"#7a9a6a\"", "\"spawn-6\"", "\"spawns\"",
                             "[3,2,-5.2]", "\"SpawnPoint\": {}"}) {
        EXPECT_NE(scene.find(part), std::string::npos) << part;
    }
}

TEST(CliInit, ObbyHasNoBlankMainScripts) {
    TempDir home;
    const fs::path dir = home.path() / "g";
    ASSERT_EQ(run_cli({"init", dir.string(), "--starter", "obby"}, isolated(home)).status, 0);
    // Starter content replaces the blank scripts rather than being laid over them, so neither main
    // script may appear.
    EXPECT_FALSE(fs::exists(dir / "server/main.luau"));
    EXPECT_FALSE(fs::exists(dir / "client/main.luau"));
    EXPECT_TRUE(fs::exists(dir / "sounds/adventure.ogg"));
}

TEST(CliInit, ExistingEmptyFolderIsAcceptedAndAFolderInUseIsRefusedUntouched) {
    TempDir home;
    const fs::path empty = home.path() / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(run_cli({"init", empty.string()}, isolated(home)).status, 0);

    const fs::path used = home.path() / "used";
    fs::create_directories(used);
    // The one entry is a dot file, so a check for emptiness that skipped hidden names would
    // wrongly accept this folder. The unnamed stream closes at once, which puts the text on disk
    // before the run.
    std::ofstream(used / ".hidden") << "mine";
    for (const char* starter : {"blank", "rpg-2d"}) {
        const auto r = run_cli({"init", used.string(), "--starter", starter}, isolated(home));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: " + used.string() + " isn't empty. Choose an empty folder.\n");
        // The set shows that nothing was added or removed, and the next check that the existing
        // file kept its content. Both are needed, as a rewritten file would leave the set
        // unchanged.
        EXPECT_EQ(files_under(used), std::set<std::string>{".hidden"});
        EXPECT_EQ(read_bytes(used / ".hidden"), "mine");
    }
}

TEST(CliInit, AFolderThatCannotBeCreatedIsReported) {
    TempDir home;
    // A regular file stands where a parent folder is needed, so creation fails whatever the user's
    // permissions are, even for root.
    std::ofstream(home.path() / "file") << "x";
    const fs::path dir = home.path() / "file" / "game";
    const auto r = run_cli({"init", dir.string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    // Only the prefix is pinned; what follows the last colon is left open.
    EXPECT_EQ(r.err.rfind("error: creating " + dir.string() + ": ", 0), 0u) << r.err;
}

}  // namespace
