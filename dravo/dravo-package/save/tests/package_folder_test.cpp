/*
 * Exercises scene_json_text and write_package_folder on real directories and holds the written
 * folders against what load_package_folder reads back. Most folder tests start from sample(), a
 * package with one entity, a script for each side, an image, a sound and a map, and write it
 * somewhere under the fixture's dir_. They then compare file bytes, inodes and modification times,
 * or the reloaded package. The refusal tests spoil one name or plant one link and expect an error
 * before the writer has put anything on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "dravo/dravo-package/bundle/read_back_losses.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/save/save.h"
#include "save_fixture.h"

namespace dravo::package {
namespace {
namespace fs = std::filesystem;
using testing::manifest_of;
using testing::starter;

TEST(SceneJson, OneEntityPerLine) {
    // An empty list keeps its brackets on one line instead of opening a block with no rows.
    EXPECT_EQ(scene_json_text({}), "{\n  \"entities\": []\n}\n");
    // The first entity has no folder, so its row carries no "folder" key at all. The second has
    // quotes in its id, which must come out escaped, and an infinite number, which JSON cannot
    // express and which therefore becomes null.
    const std::vector<SceneEntity> entities = {
        {"floor", std::nullopt, {}},
        {"box \"1\"",
         "props/a",
         {{"Part", DataValue(DataMap{{"size", DataList{6, 2, 0.5}}})},
          {"Transform", DataValue(DataMap{{"position", DataList{6, 2, 0}},
                                          {"w", std::numeric_limits<double>::infinity()}})}}},
    };
    EXPECT_EQ(scene_json_text(entities),
              "{\n  \"entities\": [\n"
              "    {\"id\": \"floor\", \"components\": {}},\n"
              "    {\"id\": \"box \\\"1\\\"\", \"folder\": \"props/a\", \"components\": "
              "{\"Part\": {\"size\": [6, 2, 0.5]}, \"Transform\": {\"position\": [6, 2, 0], "
              "\"w\": null}}}\n"
              "  ]\n}\n");
}

class PackageFolder : public testing::TempFolder {
  protected:
    // The round-trip test compares the script list as a whole, so the order client, server, shared
    // here has to match the order in which the loader returns scripts. The refusal tests also
    // reach into this package by index, for instance scripts[0] for the client script.
    Package sample() {
        Package package;
        package.manifest = manifest_of(starter);
        package.entities = {{"spawn",
                             std::nullopt,
                             {{"Transform", DataValue(DataMap{{"position", DataList{0, 1, 0}}})}}}};
        package.scripts = {{Side::Client, "ui", "print('ui')\n"},
                           {Side::Server, "main", "local x = 1\n"},
                           {Side::Shared, "util", "return {}\n"}};
        package.images = {{"images/props/box.png", {1, 2, 3}}};
        package.sounds = {{"sounds/door.ogg", {4, 5}}};
        package.sections["maps"] = {{"town", DataValue(DataMap{{"collision", DataList{0, 1, 1, 0}},
                                                               {"size", DataList{2, 2}}})}};
        return package;
    }
};

TEST_F(PackageFolder, WritesEveryPartWhereTheLoaderReadsIt) {
    // This file lies beside "game", not in it, so it plays no part until the second write, which
    // targets dir_ itself.
    put("server/old.luau", "-- kept\n");
    const Package package = sample();
    // The "game" folder does not exist yet, so this also checks that the writer creates the target
    // and its subfolders.
    auto written = write_package_folder(dir_ / "game", package);
    ASSERT_TRUE(written.has_value()) << written.error().to_string();
    const fs::path game = dir_ / "game";
    EXPECT_EQ(*sys::read_file(game / "tovlen.toml"), starter);
    EXPECT_EQ(*sys::read_file(game / "scene.json"), scene_json_text(package.entities));
    EXPECT_EQ(*sys::read_file(game / "client" / "ui.luau"), "print('ui')\n");
    EXPECT_EQ(*sys::read_file(game / "shared" / "util.luau"), "return {}\n");
    EXPECT_EQ(*sys::read_file(game / "images" / "props" / "box.png"), std::string("\1\2\3"));
    EXPECT_EQ(*sys::read_file(game / "sounds" / "door.ogg"), std::string("\4\5"));
    // The collision list is laid out as a grid: the four numbers of a map of size [2, 2] become
    // two lines of two. The shorter "size" list stays on one line.
    EXPECT_EQ(*sys::read_file(game / "maps" / "town.json"),
              "{\n  \"collision\": [\n    0, 1,\n    1, 0\n  ],\n  \"size\": [2, 2]\n}\n");

    // Writing into a folder that holds other files leaves them in place.
    ASSERT_TRUE(write_package_folder(dir_, package).has_value());
    EXPECT_EQ(get("server/old.luau"), "-- kept\n");
}

// Each file is spelled in a way the writer would not choose: a comment with CRLF, tabs and odd
// spacing, a byte order mark with mixed line ends, and map keys in another order. A plain byte
// comparison with fresh text would rewrite them, so the writer has to compare what the files mean.
TEST_F(PackageFolder, LoadThenSaveOfAnUnchangedFolderWritesNothing) {
    put("tovlen.toml", "# comment\r\n" + std::string(starter));
    put("scene.json", "{\n\t\"entities\": [ {\"id\": \"a\", \"components\": {}} ]\n}");
    put("server/main.luau", "\xEF\xBB\xBFprint(1)\r\nprint(2)\n");
    put("maps/town.json", "{\"size\": [1, 1], \"collision\": [0]}");
    auto loaded = load_package_folder(dir_);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();

    const char* files[] = {"tovlen.toml", "scene.json", "server/main.luau", "maps/town.json"};
    // The inode changes when a file is replaced by a rename, and the modification time changes
    // when it is written in place, so the tuple reveals either kind of write.
    const auto stamp = [&](const char* file) {
        struct stat info {};
        ::stat((dir_ / file).c_str(), &info);
        return std::tuple(info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    };
    std::vector<std::tuple<ino_t, time_t, long>> before;
    for (const char* file : files) before.push_back(stamp(file));
    ASSERT_TRUE(write_package_folder(dir_, loaded->package).has_value());
    for (std::size_t i = 0; i < std::size(files); ++i) {
        EXPECT_EQ(stamp(files[i]), before[i]) << files[i];
    }

    // A changed script rewrites that script only.
    Package changed = loaded->package;
    // The folder holds a single script, so index 0 is server/main.luau. The expected text below
    // also shows that a rewritten script takes the new source exactly, without the old byte order
    // mark or CRLF.
    changed.scripts[0].source = "print(3)\n";
    ASSERT_TRUE(write_package_folder(dir_, changed).has_value());
    EXPECT_EQ(get("server/main.luau"), "print(3)\n");
    EXPECT_EQ(stamp("scene.json"), before[1]);
}

TEST_F(PackageFolder, RoundTripsThroughTheLoader) {
    Package package = sample();
    package.images.clear();  // the loader checks image and sound content
    package.sounds.clear();
    // No file exists yet, so everything read back below comes from this write and not from text
    // that was left in place.
    ASSERT_TRUE(write_package_folder(dir_, package).has_value());
    auto loaded = load_package_folder(dir_);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();
    EXPECT_EQ(loaded->package.manifest, package.manifest);
    EXPECT_EQ(loaded->package.entities, package.entities);
    EXPECT_EQ(loaded->package.scripts, package.scripts);
    EXPECT_EQ(loaded->package.sections, package.sections);
}

TEST_F(PackageFolder, NonFiniteNumbersOfTheJsonFilesAreTold) {
    Package package = sample();
    package.images.clear();
    package.sounds.clear();
    // With finite numbers only there is nothing to tell, so an empty list is the baseline for the
    // losses below.
    EXPECT_EQ(folder_text_losses(package), Issues{});
    const double inf = std::numeric_limits<double>::infinity();
    package.entities[0].components[0].value =
        DataValue(DataMap{{"position", DataList{0, -inf, std::nan("")}}});
    package.sections["maps"][0].value = DataValue(DataMap{{"size", DataList{2, inf}}});
    const Issues told = folder_text_losses(package);
    // Each issue names the file and the path to the number inside it. Position is {0, -inf, NaN},
    // so index 0 is fine and indices 1 and 2 are told, with the scene's issues ahead of the map's.
    EXPECT_EQ(
        told,
        (Issues{
            {"scene.json: entities[0].components.Transform.position[1]", "-inf reads back as null"},
            {"scene.json: entities[0].components.Transform.position[2]", "NaN reads back as null"},
            {"maps/town.json: size[1]", "inf reads back as null"}}));
    // What the folder reads back as differs from the package in exactly those places.
    ASSERT_TRUE(write_package_folder(dir_, package).has_value());
    auto loaded = load_package_folder(dir_);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();
    // The prediction made from the package alone must equal the comparison made after a real write
    // and load, including the order and wording of the issues.
    EXPECT_EQ(read_back_losses(package, loaded->package), told);
}

// Covers both kinds of escape, climbing with ".." and absolute paths, as well as a map id whose
// slash would turn one file name into a folder and a file.
TEST_F(PackageFolder, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        const char* what;
        void (*spoil)(Package&);
        const char* message;
    };
    const Case cases[] = {
        {"script", [](Package& p) { p.scripts[0].path = "../../evil"; },
         "client/../../evil.luau: not a plain file name"},
        {"image", [](Package& p) { p.images[0].path = "images/../../evil.png"; },
         "images/../../evil.png: not a path inside the game folder"},
        {"absolute", [](Package& p) { p.sounds[0].path = "/tmp/evil.ogg"; },
         "/tmp/evil.ogg: not a path inside the game folder"},
        {"section",
         [](Package& p) {
             p.sections["../x"] = {{"a", DataValue(DataMap{})}};
         },
         "../x: not a plain folder name"},
        {"map id", [](Package& p) { p.sections["maps"][0].id = "a/b"; },
         "maps/a/b.json: not a plain file name"},
    };
    for (const Case& c : cases) {
        // A new sample for each case keeps one spoiled name from adding to the next.
        Package package = sample();
        c.spoil(package);
        auto written = write_package_folder(dir_ / "game", package);
        ASSERT_FALSE(written.has_value()) << c.what;
        EXPECT_EQ(written.error().message, c.message) << c.what;
        // Refused before anything is written.
        EXPECT_FALSE(fs::exists(dir_ / "game")) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "evil.luau"));
}

TEST_F(PackageFolder, RefusesLinksOutOfTheFolderBeforeWriting) {
    struct Case {
        const char* link;    // inside the game folder
        const char* target;  // relative to the test folder
        const char* message;
    };
    // The links stand at different depths: a top folder, a folder within a folder, and single
    // files. The file targets are never created, so those links dangle, and they must be refused
    // all the same.
    const Case cases[] = {
        {"images", "outside", "images: links to a place outside the game folder"},
        {"server", "outside", "server: links to a place outside the game folder"},
        {"images/props", "outside", "images/props: links to a place outside the game folder"},
        {"sounds/door.ogg", "outside/door.ogg",
         "sounds/door.ogg: links to a place outside the game folder"},
        {"maps", "outside", "maps: links to a place outside the game folder"},
        {"scene.json", "outside/scene.json",
         "scene.json: links to a place outside the game folder"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "outside");
        // Only the parent is created, because the last part of the path has to be free for the
        // link itself.
        fs::create_directories((dir_ / "game" / c.link).parent_path());
        fs::create_symlink(dir_ / c.target, dir_ / "game" / c.link);
        auto written = write_package_folder(dir_ / "game", sample());
        ASSERT_FALSE(written.has_value()) << c.link;
        EXPECT_EQ(written.error().message, c.message) << c.link;
        EXPECT_TRUE(fs::is_empty(dir_ / "outside")) << c.link;
        // The manifest is absent even when the bad link belongs to a later part such as a sound,
        // which shows that all destinations are checked before the first write.
        EXPECT_FALSE(fs::exists(dir_ / "game" / "tovlen.toml")) << c.link;
    }
    // A link that stays inside the folder is written through.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "game" / "art");
    // The relative target "art" is resolved from the folder that holds the link, so it means
    // game/art.
    fs::create_symlink("art", dir_ / "game" / "images");
    ASSERT_TRUE(write_package_folder(dir_ / "game", sample()).has_value());
    EXPECT_EQ(get("game/art/props/box.png"), std::string("\1\2\3"));
}

TEST_F(PackageFolder, FailsOnAFileWhereAFolderMustBe) {
    // The sample has a server script, so the writer needs "server" to be a folder and finds a
    // regular file there.
    put("server", "not a folder");
    auto written = write_package_folder(dir_, sample());
    ASSERT_FALSE(written.has_value());
    // Only the start of the message is compared, since the rest is not fixed by this test.
    EXPECT_TRUE(written.error().message.starts_with("server: ")) << written.error().message;
}

}  // namespace
}  // namespace dravo::package
