/*
 * Builds small game folders in temporary directories, loads them, and compares the package or the
 * error with what is expected. Failures come in two kinds: problems, gathered into an ordered list
 * of issues, and I/O errors, which end the load with one message. Most failures are table-driven:
 * a case holds a function that fills a fresh folder, and the test body loads it and checks the
 * kind and text. The last tests call the error printing and the sound check directly, without a
 * folder.
 */
#include "dravo/dravo-package/loader/loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "dravo/dravo-package/media/media_folders.h"
#include "dravo/dravo-package/tests/game_folder.h"

namespace dravo::package {
namespace {

using testing::good_manifest;
using testing::ogg_bytes;
using testing::png_bytes;
using testing::TempGame;
namespace fs = std::filesystem;

// An empty `sections` map also shows that a data folder holding nothing but a hidden file leaves
// no key behind.
TEST(Loader, AFolderWithOnlyAManifestLoads) {
    TempGame game;
    game.write("tovlen.toml", good_manifest);
    // Empty media folders and hidden files are no content.
    game.write("maps/.keep", "");
    game.folder("sounds");
    game.folder("images/empty");
    auto loaded = load_package_folder(game.path());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->package.manifest.name, "Game");
    EXPECT_TRUE(loaded->package.entities.empty());
    EXPECT_TRUE(loaded->package.scripts.empty());
    EXPECT_TRUE(loaded->package.images.empty());
    EXPECT_TRUE(loaded->package.sounds.empty());
    EXPECT_TRUE(loaded->package.sections.empty());
    EXPECT_TRUE(loaded->warnings.empty());
}

// Files are written out of their final order on purpose, so the indexed expectations below check
// the loader's sorting as well as its reading.
TEST(Loader, ReadsEveryPartOfAGoodFolder) {
    TempGame game;
    game.write("tovlen.toml", good_manifest);
    game.write(
        "scene.json",
        R"({"entities": [{"id": "floor", "folder": "map", "components": {"Transform": {}, "Part": {"size": [1, 2, 3]}}}]})");
    // One script covers three rules of text cleaning: the byte order mark goes, "\r\n" becomes
    // "\n", and carriage returns with no newline after them stay, as the expected source further
    // down shows.
    game.write("server/a.luau", "\xEF\xBB\xBFlocal x = 1\r\nprint(x)\r\rend");
    game.write("client/b.luau", "");
    game.write("shared/c.luau", "");
    game.write("images/props/box.png", png_bytes(16, 16));
    game.write("images/cover.png", png_bytes(2048, 2048));
    game.write("images/.DS_Store", "junk");
    game.write("sounds/door.ogg", ogg_bytes());
    game.write("maps/town.json", "\xEF\xBB\xBF{\"w\": 2}");
    game.write("maps/cave.json", "{}");
    // Shares its file name with the server script but lies in a folder the loader doesn't take
    // scripts from, so the count of three scripts below would catch it being read.
    game.write("tests/a.luau", "not read");
    auto loaded = load_package_folder(game.path());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    const Package& package = loaded->package;
    ASSERT_EQ(package.entities.size(), 1u);
    EXPECT_EQ(package.entities[0].id, "floor");
    EXPECT_EQ(package.entities[0].folder, "map");
    ASSERT_EQ(package.entities[0].components.size(), 2u);
    // The JSON lists "Transform" before "Part", yet "Part" comes first here: components are in
    // name order, not in the order they were written.
    EXPECT_EQ(package.entities[0].components[0].name, "Part");
    // The package holds scripts in the order client, server, shared. This differs from the order
    // in which problems are reported, where server entries come before client ones. Paths have
    // lost both the folder and the extension.
    ASSERT_EQ(package.scripts.size(), 3u);
    EXPECT_EQ(package.scripts[0].path, "b");
    EXPECT_EQ(package.scripts[0].side, Side::Client);
    EXPECT_EQ(package.scripts[1].path, "a");
    EXPECT_EQ(package.scripts[1].source, "local x = 1\nprint(x)\r\rend");
    EXPECT_EQ(package.scripts[2].path, "c");
    ASSERT_EQ(package.images.size(), 2u);
    // Images keep their folder and extension in the path, unlike scripts, and "images/cover.png"
    // sorts before "images/props/box.png" because 'c' is less than 'p'.
    EXPECT_EQ(package.images[0].path, "images/cover.png");
    EXPECT_EQ(package.images[1].path, "images/props/box.png");
    EXPECT_EQ(package.images[1].bytes, png_bytes(16, 16));
    ASSERT_EQ(package.sounds.size(), 1u);
    EXPECT_EQ(package.sounds[0].path, "sounds/door.ogg");
    ASSERT_EQ(package.sections.size(), 1u);
    const auto& maps = package.sections.at("maps");
    ASSERT_EQ(maps.size(), 2u);
    // "town" was written first, but the files of a section are sorted by id.
    EXPECT_EQ(maps[0].id, "cave");
    // The file starts with a byte order mark, so this value also shows that the mark is cut before
    // the JSON is parsed.
    EXPECT_EQ(maps[1].value, DataValue(DataMap{{"w", 2}}));
}

/// One folder with one kind of problem and the load's exact problems.
struct ProblemCase {
    const char* name;
    // Fills a fresh, empty game folder; the manifest is there only if this function writes it.
    std::function<void(const TempGame&)> build;
    // Compared as a whole list, so the order, the wording and the absence of further issues all
    // count.
    Issues issues;
};

// The cases are built by a function rather than kept as constants because they share
// `with_manifest` and `scripts_only`. A file in a case that has no matching issue is there to show
// that it is accepted or not looked at.
std::vector<ProblemCase> problem_cases() {
    // Wraps a builder so that a good manifest is written first and the case's own problems are the
    // only ones. The inner lambda copies `more`, since it is called long after this one has
    // returned.
    auto with_manifest = [](std::function<void(const TempGame&)> more) {
        return [more](const TempGame& game) {
            game.write("tovlen.toml", good_manifest);
            more(game);
        };
    };
    const std::string scripts_only =
        "server/ may hold only .luau files, no other files or subdirectories";
    return {
        {"unknown manifest key",
         [](const TempGame& game) {
             // Added after a good manifest, so the extra key is the sole problem. A plain number
             // can't pass as a block's list of tables, which is the one form in which an
             // unfamiliar top-level key is accepted.
             game.write("tovlen.toml", std::string(good_manifest) + "colour = 3\n");
         },
         {{"tovlen.toml: colour", "unknown key"}}},
        {"scene root is a list",
         with_manifest([](const TempGame& g) { g.write("scene.json", "[]"); }),
         {{"scene.json", "expected an object"}}},
        {"scene entities is a map",
         with_manifest([](const TempGame& g) { g.write("scene.json", R"({"entities": {}})"); }),
         {{"scene.json: entities", "must be a list"}}},
        {"scene root key",
         with_manifest([](const TempGame& g) { g.write("scene.json", R"({"entity": []})"); }),
         {{"scene.json: entity", "unknown key"}}},
        {"scene entries",
         with_manifest([](const TempGame& g) {
             // The good entry "ok" at index 4 yields no issue but still counts, so "p" is reported
             // as entities[5]. The entry with the unknown key "x" gives that one issue and no
             // second one for its missing id.
             g.write("scene.json", R"({"entities": [
                 {"folder": "a"}, {"id": 5}, {"x": 1}, 7, {"id": "ok"},
                 {"id": "p", "components": {"Part": 1, "Transform": {}}},
                 {"id": "q", "components": []}]})");
         }),
         {{"scene.json: entities[0].id", "missing"},
          {"scene.json: entities[1].id", "must be a string"},
          {"scene.json: entities[2].x", "unknown key"},
          {"scene.json: entities[3]", "must be an object"},
          {"scene.json: entities[5].components.Part", "component values must be objects"},
          {"scene.json: entities[6].components", "must be an object"}}},
        {"stray entries in server/",
         with_manifest([](const TempGame& g) {
             // The extension is matched by case, so "Main.LUAU" is refused while "main.luau"
             // passes. Hidden files are refused here too, although maps/ and images/ skip them.
             // The issues come in byte order of the names: '.', then 'M', then 'l', then 'n'.
             g.write("server/notes.txt", "x");
             g.folder("server/lib");
             g.write("server/Main.LUAU", "x");
             g.write("server/.gitkeep", "");
             g.write("server/main.luau", "print(1)");
         }),
         {{"server/.gitkeep", scripts_only},
          {"server/Main.LUAU", scripts_only},
          {"server/lib", scripts_only},
          {"server/notes.txt", scripts_only}}},
        {"bad images",
         with_manifest([](const TempGame& g) {
             // "cover.jpg" yields no issue, so a file in images/ without the .png ending is passed
             // over. The folder a/b/c/d is four deep and its picture is fine; the fifth level is
             // reported once, as the folder, and "deep.png" inside it is not mentioned.
             g.write("images/x.png", "not a picture at all, just text");
             g.write("images/wide.png", png_bytes(4096, 16));
             g.write("images/zero.png", png_bytes(0, 5));
             // A plain blocking open of a pipe with no writer would hang the test, so this also
             // checks that the loader gets past such an entry. A failed ASSERT here returns from
             // the lambda alone, not from the test.
             ASSERT_EQ(::mkfifo((g.path() / "images/pipe.png").c_str(), 0600), 0);
             g.write("images/cover.jpg", png_bytes(8, 8));
             g.write("images/a/b/c/d/ok.png", png_bytes(8, 8));
             g.write("images/a/b/c/d/e/deep.png", png_bytes(8, 8));
         }),
         {{"images/a/b/c/d/e", "images/ may hold folders at most 4 deep"},
          {"images/pipe.png", "not a PNG"},
          {"images/wide.png", "4096x16 pixels; at most 2048x2048"},
          {"images/x.png", "not a PNG"},
          {"images/zero.png", "0x5 pixels; at most 2048x2048"}}},
        {"bad sounds",
         with_manifest([](const TempGame& g) {
             g.write("sounds/low.ogg", ogg_bytes(4000));
             g.write("sounds/high.ogg", ogg_bytes(200000));
             // Exactly the lowest allowed rate, so it has no issue in the list below; 4000 and
             // 200000 lie outside the range on either side.
             g.write("sounds/edge.ogg", ogg_bytes(8000));
             g.folder("sounds/more");
         }),
         {{"sounds/high.ogg", "200000 Hz; a sound's sample rate must be 8000 to 192000 Hz"},
          {"sounds/low.ogg", "4000 Hz; a sound's sample rate must be 8000 to 192000 Hz"},
          {"sounds/more", "sounds/ may hold only .ogg files, no subdirectories"}}},
        {"bad maps",
         with_manifest([](const TempGame& g) {
             // The two braces plus 1048575 spaces make 1048577 bytes, one over the limit. The next
             // file has one space less, is exactly 1048576 bytes, and has to load without an
             // issue.
             g.write("maps/big.json", "{}" + std::string(1048575, ' '));
             g.write("maps/limit.json", "{}" + std::string(1048574, ' '));
             g.write("maps/notes.txt", "x");
             // A folder whose name ends in .json: the name alone is not enough, the entry also has
             // to be a file.
             g.folder("maps/old.json");
             // The column in the expected message counts from 1: the closing brace is the seventh
             // character of `{"a": }`.
             g.write("maps/broken.json", "{\"a\": }");
         }),
         {{"maps/big.json", "1048577 bytes; a file in maps/ is at most 1048576"},
          {"maps/broken.json",
           "line 1 column 7: syntax error while parsing value - unexpected '}'; expected '[', '{', "
           "or a literal"},
          {"maps/notes.txt",
           "maps/ may hold only <id>.json files, no other files or subdirectories"},
          {"maps/old.json",
           "maps/ may hold only <id>.json files, no other files or subdirectories"}}},
        {"all media problems at once",
         with_manifest([](const TempGame& g) {
             // One problem in each place fixes the order between them: scripts, images, sounds,
             // then data sections.
             g.write("server/x.lua", "");
             g.write("images/x.png", "text");
             g.write("sounds/x.ogg", "text");
             g.write("maps/x.txt", "text");
         }),
         {{"server/x.lua", scripts_only},
          {"images/x.png", "not a PNG"},
          {"sounds/x.ogg", "not an Ogg Vorbis sound: the stream holds no Vorbis data"},
          {"maps/x.txt", "maps/ may hold only <id>.json files, no other files or subdirectories"}}},
        {"broken manifest and scene stop before the media",
         [](const TempGame& g) {
             // The three numbers are valid, so `name` is the manifest's only issue. The stray
             // client file is listed ahead of the manifest and the scene, and the bad picture is
             // missing from the list because the load stops before it reaches the media.
             g.write("tovlen.toml", "name = 3\nengine_api = 1\ntick_hz = 1\nmax_players = 1\n");
             g.write("scene.json", "[]");
             g.write("client/a.txt", "");
             g.write("images/x.png", "text");
         },
         {{"client/a.txt", "client/ may hold only .luau files, no other files or subdirectories"},
          {"tovlen.toml: name", "must be a string"},
          {"scene.json", "expected an object"}}},
        {"links outside the game folder",
         with_manifest([](const TempGame& g) {
             // The folder has to exist first, because creating a symlink doesn't create its
             // parent.
             g.folder("images");
             fs::create_symlink("/etc/hostname", g.path() / "images/host.png");
             fs::create_symlink("/etc", g.path() / "images/etc");
             g.write("images/real.png", png_bytes(4, 4));
             // A link whose target lies inside the game folder is followed like a normal file, so
             // it has no issue below.
             fs::create_symlink(g.path() / "images/real.png", g.path() / "images/alias.png");
             g.folder("server");
             // A single linked entry is an issue and the load goes on to the images. When the
             // script folder itself is the link, the load ends instead, as ReadFailuresEndTheLoad
             // shows.
             fs::create_symlink("/etc/hostname", g.path() / "server/main.luau");
         }),
         {{"server/main.luau", "links to a place outside the game folder"},
          {"images/etc", "links to a place outside the game folder"},
          {"images/host.png", "links to a place outside the game folder"}}},
    };
}

// Runs the whole table; the case name is printed on failure because the loop gives no other hint
// of which folder was loaded.
TEST(Loader, ReportsEveryProblemWithItsPath) {
    for (const ProblemCase& c : problem_cases()) {
        TempGame game;
        c.build(game);
        auto loaded = load_package_folder(game.path());
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.error().kind, PackageError::Kind::Problems)
            << c.name << ": " << loaded.error().to_string();
        EXPECT_EQ(loaded.error().issues, c.issues) << c.name << ":\n" << loaded.error().to_string();
    }
}

// Text that doesn't parse gives one issue under the bare file name, since there are no keys yet to
// point at and no fields to check.
TEST(Loader, ATomlSyntaxErrorIsOneIssue) {
    TempGame game;
    game.write("tovlen.toml", "name = \n");
    auto loaded = load_package_folder(game.path());
    ASSERT_FALSE(loaded);
    ASSERT_EQ(loaded.error().issues.size(), 1u);
    EXPECT_EQ(loaded.error().issues[0].path, "tovlen.toml");
    // Only the start is compared; the column and the explanation after it are left open.
    EXPECT_TRUE(
        loaded.error().issues[0].message.starts_with("TOML parse error at line 1, column "));
}

// These failures give an I/O error with a single message instead of a list of issues, because the
// loader can't go on without the file or folder concerned.
TEST(Loader, ReadFailuresEndTheLoad) {
    struct Case {
        const char* name;
        std::function<void(const TempGame&)> build;
        // Only the start of the message is fixed, as the rest may be the system's own wording.
        std::string prefix;
    };
    std::vector<Case> cases = {
        {"no manifest", [](const TempGame&) {}, "tovlen.toml: "},
        {"server is a file",
         [](const TempGame& g) {
             g.write("tovlen.toml", good_manifest);
             // A plain file stands where the script folder belongs, so it can't be listed.
             g.write("server", "x");
         },
         "server: "},
        {"scene is not UTF-8",
         [](const TempGame& g) {
             g.write("tovlen.toml", good_manifest);
             // The byte 0xFF occurs nowhere in valid UTF-8. The JSON around it is well formed, so
             // the encoding is what fails.
             g.write("scene.json", "{\"a\": \"\xff\"}");
         },
         "scene.json: "},
        {"script is not UTF-8",
         [](const TempGame& g) {
             g.write("tovlen.toml", good_manifest);
             // 0xC3 opens a two-byte sequence, and the file ends before the second byte.
             g.write("shared/util.luau", "\xc3");
         },
         "shared/util.luau: "},
        {"a media folder that links outside the game folder",
         [](const TempGame& g) {
             g.write("elsewhere/tovlen-outside/pic.png", png_bytes(4, 4));
             g.write("game/tovlen.toml", good_manifest);
             fs::create_symlink(g.path() / "elsewhere/tovlen-outside", g.path() / "game/images");
         },
         "images: links to a place outside the game folder"},
        {"a script folder that links outside the game folder",
         [](const TempGame& g) {
             g.write("elsewhere/tovlen-outside/main.luau", "print(1)");
             g.write("game/tovlen.toml", good_manifest);
             fs::create_symlink(g.path() / "elsewhere/tovlen-outside", g.path() / "game/server");
         },
         "server: links to a place outside the game folder"},
    };
    for (const Case& c : cases) {
        TempGame game;
        c.build(game);
        // The cases with a folder link load the game in `game/` beside the place it links to.
        const fs::path folder =
            fs::exists(game.path() / "game") ? game.path() / "game" : game.path();
        auto loaded = load_package_folder(folder);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.error().kind, PackageError::Kind::Io) << c.name;
        EXPECT_TRUE(loaded.error().message.starts_with(c.prefix)) << loaded.error().message;
    }
}

TEST(Loader, TextFilesLargerThanABundleAreRefusedUnread) {
    // Sparse files: their size is what counts, nothing of them is ever read.
    const std::string message = "9000000 bytes; a bundle holds at most 8388608 besides its images";
    // For "tovlen.toml" the empty write below replaces the good manifest, so the huge file is then
    // the manifest itself.
    for (const char* relative : {"tovlen.toml", "scene.json", "server/huge.luau"}) {
        TempGame game;
        game.write("tovlen.toml", good_manifest);
        game.write(relative, "");
        // Grows the empty file to 9000000 bytes, above the limit of 8388608, without writing that
        // data.
        fs::resize_file(game.path() / relative, 9'000'000);
        game.write("client/a.txt", "");
        auto loaded = load_package_folder(game.path());
        ASSERT_FALSE(loaded) << relative;
        // The other problems are still gathered: server scripts come before the client's,
        // the manifest and the scene after every script.
        const Issue stray{"client/a.txt",
                          "client/ may hold only .luau files, no other files or subdirectories"};
        const Issue huge{relative, message};
        EXPECT_EQ(loaded.error().issues, std::string_view(relative).starts_with("server/")
                                             ? (Issues{huge, stray})
                                             : (Issues{stray, huge}))
            << relative << ": " << loaded.error().to_string();
    }
}

// Unlike the cases in ReadFailuresEndTheLoad, the full message is compared here. The folder to
// load is `game/`, so that a link can point beside it and still stay within the temporary
// directory.
TEST(Loader, SpecialAndLinkedTextFilesEndTheLoad) {
    struct Case {
        const char* name;
        std::function<void(const TempGame&)> build;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"manifest links out",
         [](const TempGame& g) {
             g.write("outside.toml", good_manifest);
             g.folder("game");
             fs::create_symlink(g.path() / "outside.toml", g.path() / "game/tovlen.toml");
         },
         "tovlen.toml: links to a place outside the game folder"},
        {"scene links out",
         [](const TempGame& g) {
             g.write("game/tovlen.toml", good_manifest);
             g.write("outside.json", "{}");
             // A relative link is resolved from the folder that holds it, so from game/ this leads
             // to the "outside.json" beside it. Together with the absolute link above, both forms
             // are covered.
             fs::create_symlink("../outside.json", g.path() / "game/scene.json");
         },
         "scene.json: links to a place outside the game folder"},
        {"manifest is a pipe",
         [](const TempGame& g) {
             g.folder("game");
             // A read that simply opened the pipe would wait for a writer, so the kind of file has
             // to be known before its content is asked for.
             ASSERT_EQ(::mkfifo((g.path() / "game/tovlen.toml").c_str(), 0600), 0);
         },
         "tovlen.toml: not a regular file"},
        {"scene is a pipe",
         [](const TempGame& g) {
             g.write("game/tovlen.toml", good_manifest);
             ASSERT_EQ(::mkfifo((g.path() / "game/scene.json").c_str(), 0600), 0);
         },
         "scene.json: not a regular file"},
        {"a script folder is a link inside that leads out",
         [](const TempGame& g) {
             g.write("game/tovlen.toml", good_manifest);
             g.write("elsewhere/main.luau", "print(1)");
             // Two hops: `server` points to `out`, which lies inside the game folder, and `out`
             // points outside. Checking just the first target would let it through; the whole
             // chain has to be resolved.
             fs::create_symlink(g.path() / "elsewhere", g.path() / "game/out");
             fs::create_symlink("out", g.path() / "game/server");
         },
         "server: links to a place outside the game folder"},
    };
    for (const Case& c : cases) {
        TempGame game;
        c.build(game);
        auto loaded = load_package_folder(game.path() / "game");
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.error().kind, PackageError::Kind::Io) << c.name;
        EXPECT_EQ(loaded.error().message, c.message) << c.name;
    }
}

// Three stages on one folder. A problem with a key is reported under the usual manifest name even
// when the respelt file was read, while a syntax error names the file that is really there. Once
// the usual name exists, it wins.
TEST(Loader, UsesARespeltManifest) {
    TempGame game;
    game.write("tovvlen.toml", "name = 1\n");
    EXPECT_EQ(manifest_file_name(game.path()), "tovvlen.toml");
    auto loaded = load_package_folder(game.path());
    ASSERT_FALSE(loaded);
    // Other keys are missing too, but `name` is checked before the numbers, so its issue comes
    // first.
    EXPECT_EQ(loaded.error().issues[0].path, "tovlen.toml: name");
    game.write("tovvlen.toml", "name = ");
    loaded = load_package_folder(game.path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().issues[0].path, "tovvlen.toml");
    game.write("tovlen.toml", good_manifest);
    EXPECT_EQ(manifest_file_name(game.path()), "tovlen.toml");
}

TEST(Loader, TheBundleLimitsCountImagesApart) {
    // Script bytes count against the 8 MiB besides the images, all scripts together.
    TempGame heavy;
    heavy.write("tovlen.toml", good_manifest);
    // Each file is one byte over half of 8388608 and would fit alone; together they make 8388610
    // bytes and exceed the limit.
    heavy.write("server/big.luau", std::string(4194305, 'x'));
    heavy.write("client/big.luau", std::string(4194305, 'x'));
    auto loaded = load_package_folder(heavy.path());
    ASSERT_FALSE(loaded);
    ASSERT_EQ(loaded.error().kind, PackageError::Kind::Problems);
    ASSERT_EQ(loaded.error().issues.size(), 1u);
    EXPECT_EQ(loaded.error().issues[0].path, "bundle");
    // The message begins with the total size, which this check leaves open.
    EXPECT_TRUE(
        loaded.error().issues[0].message.ends_with(" bytes besides its images; at most 8388608"))
        << loaded.error().issues[0].message;

    // Image bytes do not: a picture larger than 8 MiB loads, also one larger than what files
    // the tool reads are limited to elsewhere.
    TempGame pictures;
    pictures.write("tovlen.toml", good_manifest);
    auto png = png_bytes(8, 8);
    // Zero bytes after the end of a small valid picture make the file large while its pixels stay
    // 8x8, so the pixel limit plays no part. The size check at the end shows that the padding is
    // kept.
    png.resize(70'000'000, 0);
    pictures.write("images/big.png", png);
    auto ok = load_package_folder(pictures.path());
    ASSERT_TRUE(ok) << ok.error().to_string();
    EXPECT_EQ(ok->package.images.at(0).bytes.size(), 70'000'000u);
}

// Lines are joined by a newline with none at the end, and an I/O error prints its message as a
// single line.
TEST(PackageErrors, PrintOneLinePerIssue) {
    Issue issue{"scene.json: entities[3].id", "must be a string"};
    EXPECT_EQ(issue.to_string(), "scene.json: entities[3].id: must be a string");
    auto problems = PackageError::problems({issue, {"a", "b"}, {"c", "d"}});
    EXPECT_EQ(problems.lines().size(), 3u);
    EXPECT_EQ(problems.to_string(), "scene.json: entities[3].id: must be a string\na: b\nc: d");
    EXPECT_EQ(PackageError::io("x: gone").lines(), std::vector<std::string>{"x: gone"});
}

// The check returns nothing for a good sound and a message for a bad one. 192000 Hz is the upper
// end of the allowed range and still passes.
TEST(Sounds, CheckOpensTheVorbisHeaders) {
    EXPECT_EQ(check_sound(ogg_bytes()), std::nullopt);
    EXPECT_EQ(check_sound(ogg_bytes(192000)), std::nullopt);
    auto truncated = ogg_bytes();
    truncated.resize(60);
    auto message = check_sound(truncated);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->starts_with("not an Ogg Vorbis sound: ")) << *message;
    EXPECT_TRUE(check_sound({}));
    // Every cut of a good file, and a file with flipped bytes, is judged without a crash.
    const auto good = ogg_bytes();
    // Starts with length 0, the empty input. The results are dropped because the point is that the
    // call returns.
    for (std::size_t length = 0; length < good.size(); length += 13) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        (void)check_sound(cut);
    }
    // Starts from a new copy on each turn, so a single byte differs from the good file. XOR with a
    // nonzero mask is sure to change that byte.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        auto flipped = good;
        flipped[at] ^= 0x5A;
        (void)check_sound(flipped);
    }
}

}  // namespace
}  // namespace dravo::package
