// The world steps of the check on every starter, and on small folders, one per rule family.
#include "apps/cli/commands/local/check_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "apps/cli/commands/local/starters.h"
#include "apps/cli/output.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

class CheckWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovlen-check-world-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    CheckReport check(const fs::path& game) {
        auto loaded = load_for_check(game);
        if (!loaded) return CheckReport{loaded.error(), {}};
        return check_world_steps(*loaded);
    }
    fs::path dir_;
};

std::string lines(const Issues& issues) {
    std::string text;
    for (const auto& issue : issues) text += issue.to_string() + "\n";
    return text;
}

// What a world step still lacks, once each, sorted: "block x" for an unknown block,
// "component X" for an unknown component, any other finding as its line.
std::vector<std::string> lacks(const Issues& issues) {
    std::set<std::string> found;
    for (const auto& issue : issues) {
        const std::string& m = issue.message;
        std::string_view quoted = m;
        if (quoted.starts_with("unknown block \"") && quoted.ends_with("\"")) {
            found.insert("block " + m.substr(15, m.size() - 16));
        } else if (quoted.starts_with("unknown component \"") && quoted.ends_with("\"")) {
            found.insert("component " + m.substr(19, m.size() - 20));
        } else {
            found.insert(issue.to_string());
        }
    }
    return {found.begin(), found.end()};
}

// The scripts define their own kinds before the held-back scene writes are applied; every
// component a starter's scene gives is then known, and its values fit.
TEST_F(CheckWorld, EveryStarterPassesTheWorldSteps) {
    for (const std::string_view starter : starter_names) {
        const fs::path game = dir_ / std::string(starter);
        StringWriter out;
        ASSERT_TRUE(write_starter(game, starter, out)) << starter;
        const CheckReport report = check(game);
        EXPECT_EQ(lacks(report.errors), std::vector<std::string>{}) << starter << "\n"
                                                                    << lines(report.errors);
        // Every picture a starter's sprites name is in the stock library.
        for (const Issue& warning : report.warnings) {
            EXPECT_EQ(warning.message.find("isn't in the stock library"), std::string::npos)
                << starter << ": " << warning.to_string();
        }
    }
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(CheckWorld, SceneLateWritesAndStockFindings) {
    const std::string manifest =
        "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";
    struct Case {
        const char* name;
        std::string scene;
        std::string report;
        std::string blocks = "";
    };
    const Case cases[] = {
        {"a kind no script defined", R"({"entities": [{"id": "a", "components": {"Mover": {}}}]})",
         "error: scene.json: entities[0] (\"a\").Mover: unknown component \"Mover\"\n"},
        {"a bad value fails the strict pass",
         R"({"entities": [{"id": "a", "components": {"Part": {"collide": 3}}}]})",
         "error: scene.json: entities[0] (\"a\").Part.collide: "},
        {"stock references",
         R"({"entities": [{"id": "lamp", "components": {"Part": {}, "Model": {"name": "lamp"}}}]})",
         "warning: scene.json: entity 1 (\"lamp\"): Model lamp isn't in the stock library\n",
         "[blocks.stock3d]\nversion = \"1\"\n"},
        {"stock sprites the library lacks",
         R"({"entities": [{"id": "bush", "components": {"Sprite": {"image": "stock:decor/bushh"}}},
                          {"id": "fox", "components": {"Sprite": {"image": "stock:hero_fox/side"}}},
                          {"id": "top", "components": {"Sprite": {"image": "stock:tiles_grass/top"}}}]})",
         "warning: scene.json: entity 1 (\"bush\"): image \"stock:decor/bushh\" isn't in the stock "
         "library\nwarning: scene.json: entity 3 (\"top\"): image \"stock:tiles_grass/top\" isn't "
         "in "
         "the stock library\n"},
        {"a weapon's hand model without the stock library", R"({"entities": []})",
         "warning: tovlen.toml: weapon rifle holds crate, but only a game with [blocks.stock3d] "
         "shows held models\n",
         "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n"
         "[blocks.weapons.settings]\nweapons = [\"pistol\", \"rifle\"]\n"
         "models = [\"\", \"crate\"]\n"},
        {"a spawn point inside a wall",
         R"({"entities": [{"id": "spawn", "components": {"SpawnPoint": {}}},
                          {"id": "wall", "components": {"Part": {"size": [4, 4, 4]}}}]})",
         "warning: scene.json: \"spawn\": spawn spawn overlaps wall\n"},
    };
    for (const Case& c : cases) {
        const fs::path game = dir_ / c.name;
        write(game / "tovlen.toml", manifest + c.blocks);
        write(game / "scene.json", c.scene);
        const CheckReport report = check(game);
        const std::string text = render_issues(report.errors, report.warnings);
        EXPECT_TRUE(text.starts_with(c.report)) << c.name << "\n" << text;
        EXPECT_EQ(text.find("already instantiated"), std::string::npos) << c.name;
    }
}

// The whole check: the server's scripts run between the lenient scene pass and the closing of
// its late writes; a script that fails skips the scene's findings but not the client's.
TEST_F(CheckWorld, ServerScriptsRunBeforeTheSceneIsClosed) {
    const std::string manifest =
        "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";
    const std::string mover =
        R"({"entities": [{"id": "lift", "components": {"Mover": {"speed": 2}}}]})";
    struct Case {
        const char* name;
        std::string scene;
        std::map<std::string, std::string> files;
        std::string report;
    };
    const Case cases[] = {
        {"a kind a server script defines",
         mover,
         {{"server/movers.luau",
           "World.component('Mover', { speed = 1 })\n"
           "World.system('move', { 'Mover' }, function(dt, e, m) end)\n"}},
         ""},
        {"a kind a shared module defines for the server",
         mover,
         {{"shared/kinds.luau", "World.component('Mover', { speed = 1 })\nreturn {}\n"},
          {"server/main.luau", "require('shared/kinds')\n"}},
         ""},
        {"a failing server script skips the scene but not the client",
         mover,
         {{"server/main.luau", "World.system('move', { 'Mover' }, function() end)\n"},
          {"client/hud.luau", "local = 1\n"}},
         "error: server/main.luau: Runtime: main:1: World.system move: unknown component Mover\n"
         "stack traceback:\n\t[C]: in function 'system'\n\tmain:1: in function <main:1>\n"
         "error: client/hud.luau: Compile: hud:1: "},
        {"a server script that does not compile skips the scene but not the client",
         mover,
         {{"server/main.luau", "local = 1\n"}, {"client/hud.luau", "local = 2\n"}},
         "error: server/main.luau: Compile: main:1: "},
        {"the strict pass knows the kinds the scripts defined",
         R"({"entities": [{"id": "a", "components": {"Part": {"collide": 3}, "Mover": {}}}]})",
         {{"server/movers.luau", "World.component('Mover', { speed = 1 })\n"}},
         "error: scene.json: entities[0] (\"a\").Part.collide: "},
    };
    for (const Case& c : cases) {
        const fs::path game = dir_ / c.name;
        write(game / "tovlen.toml", manifest);
        write(game / "scene.json", c.scene);
        for (const auto& [path, text] : c.files) write(game / path, text);
        const CheckReport report = check_folder(game);
        const std::string text = render_issues(report.errors, report.warnings);
        if (c.report.empty()) {
            EXPECT_EQ(text, "") << c.name;
        } else {
            EXPECT_TRUE(text.starts_with(c.report)) << c.name << "\n" << text;
        }
        EXPECT_EQ(text.find("Mover: unknown component"), std::string::npos) << c.name;
        // The scene's findings come only once the server's scripts loaded.
        if (text.find(": server/") != std::string::npos) {
            EXPECT_EQ(text.find("scene.json"), std::string::npos) << c.name;
            EXPECT_NE(text.find("error: client/hud.luau: Compile: hud:1: "), std::string::npos)
                << c.name;
        }
        EXPECT_EQ(text.find("already instantiated"), std::string::npos) << c.name;
    }
}

TEST_F(CheckWorld, SideScriptsLoadInAHostAndFailuresNameTheirFiles) {
    const fs::path game = dir_ / "scripts";
    write(game / "tovlen.toml",
          "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n");
    write(game / "scene.json", R"({"entities": []})");
    write(game / "server/boom.luau", "error('top level', 0)");
    write(game / "server/fine.luau", "log('fine')");
    write(game / "server/spin.luau", "while true do end");
    write(game / "shared/lib.luau", "return {");
    write(game / "client/hud.luau", "local = 1");
    auto loaded = load_for_check(game);
    ASSERT_TRUE(loaded) << lines(loaded.error());
    struct Case {
        dravo::package::Side side;
        std::vector<std::string> starts;
    };
    const Case cases[] = {
        {dravo::package::Side::Server, {"error: shared/lib.luau: Compile: shared/lib:1: "}},
        {dravo::package::Side::Client,
         {"error: client/hud.luau: Compile: hud:1: ", "error: shared/lib.luau: Compile: "}},
    };
    for (const Case& c : cases) {
        auto world = build_check_world(*loaded, c.side);
        ASSERT_TRUE(world);
        Issues issues = check_side_scripts(c.side, loaded->package.scripts, *world);
        ASSERT_EQ(issues.size(), c.starts.size()) << lines(issues);
        for (std::size_t i = 0; i < issues.size(); ++i) {
            const std::string line = render_issues({issues[i]}, {});
            EXPECT_TRUE(line.starts_with(c.starts[i])) << line;
        }
    }
    // Without the broken shared module the top-level runs are told, in load order.
    std::filesystem::remove(game / "shared/lib.luau");
    loaded = load_for_check(game);
    ASSERT_TRUE(loaded);
    auto world = build_check_world(*loaded, dravo::package::Side::Server);
    ASSERT_TRUE(world);
    EXPECT_EQ(
        render_issues(
            check_side_scripts(dravo::package::Side::Server, loaded->package.scripts, *world), {}),
        "error: server/boom.luau: Runtime: top level\n"
        "error: server/spin.luau: Timeout: spin:1: cpu budget exceeded\n");
}

TEST_F(CheckWorld, AFailureIsToldOnce) {
    struct Case {
        const char* name;
        const char* shared;
        const char* script;
        const char* report;
    };
    const char* uses_lib = "local lib = require(\"shared/lib\")";
    const Case cases[] = {
        // Both sides load the shared module; its failure is one problem.
        {"a broken shared module", "return {", uses_lib,
         "error: shared/lib.luau: Compile: shared/lib:1: Expected identifier when parsing "
         "expression, got <eof>\n"},
        // The same failure in two files is two problems.
        {"each side broken", "return {}", "local = 1",
         "error: server/main.luau: Compile: main:1: Expected identifier when parsing variable "
         "name, got '='\n"
         "error: client/main.luau: Compile: main:1: Expected identifier when parsing variable "
         "name, got '='\n"},
    };
    for (const Case& c : cases) {
        const fs::path game = dir_ / c.name;
        write(game / "tovlen.toml",
              "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n");
        write(game / "scene.json", R"({"entities": []})");
        write(game / "shared/lib.luau", c.shared);
        write(game / "server/main.luau", c.script);
        write(game / "client/main.luau", c.script);
        const CheckReport report = check(game);
        EXPECT_EQ(render_issues(report.errors, report.warnings), c.report) << c.name;
    }
}

TEST_F(CheckWorld, SceneAndBlockUse) {
    const std::string manifest =
        "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";
    auto pin = [](const char* block, const char* settings = "") {
        return fmt::format("[blocks.{}]\nversion = \"1\"\n{}", block, settings);
    };
    const std::string door = R"({"entities": [{"id": "door", "components": {"Part": {}}},
        {"id": "arena-floor", "folder": "arena", "components": {"Part": {}}}]})";
    // A base folder: a floor `width` m wide, 2 m deep and 1 m high, turned about the vertical
    // by `turn` (a quaternion), and a post at its centre; four entities stand outside it.
    const char* straight = "[0, 0, 0, 1]";
    const char* turned = "[0, 0.38268343, 0, 0.92387953]";
    auto base = [](double width, const char* turn) {
        return fmt::format(
            R"({{"entities": [{{"id": "door", "components": {{"Part": {{}}}}}},
            {{"id": "arena-floor", "folder": "arena", "components": {{"Part": {{}}}}}},
            {{"id": "lamp-1", "components": {{"Part": {{}}}}}}, {{"id": "lamp-2", "components": {{}}}},
            {{"id": "floor", "folder": "base", "components": {{"Transform": {{"position": [5, 0, 0],
              "rotation": {}}}, "Part": {{"size": [{}, 1, 2]}}}}}},
            {{"id": "post", "folder": "base", "components": {{"Transform": {{"position": [5, 0, 0]}}}}}}]}})",
            turn, width);
    };
    struct Case {
        const char* name;
        std::string blocks;
        std::string scene;
        std::string report;
    };
    const Case cases[] = {
        {"a tutorial error drops every warning",
         pin("tutorial") + pin("zone") + pin("save") + pin("quests") +
             "[[tutorial]]\nid = \"a\"\n[[tutorial]]\nid = \"b\"\n"
             "[[tutorial_steps]]\ntutorial = \"b\"\ntext = \"x\"\nuntil = \"zone:door\"\n"
             "[[tutorial_steps]]\ntutorial = \"a\"\ntext = \"x\"\nuntil = \"script\"\n"
             "point = \"entity:ghost\"\n"
             "[[quests]]\nid = \"q\"\n[[quest_steps]]\nquest = \"q\"\ncounter = \"c\"\n"
             "target = \"nowhere\"\n",
         door,
         "error: tovlen.toml: tutorial_steps[1].point: \"ghost\" is no scene entity's id\n"
         "error: tovlen.toml: tutorial_steps[0].until: \"door\" has no Zone component\n"},
        {"tutorial steps name actions a player cannot press",
         pin("tutorial") +
             "[[actions]]\nid = \"wave\"\n[[tutorial]]\nid = \"a\"\n"
             "[[tutorial_steps]]\ntutorial = \"a\"\ntext = \"x\"\nuntil = \"action:fly\"\n"
             "point = \"action:wave\"\n"
             "[[tutorial_steps]]\ntutorial = \"a\"\ntext = \"x\"\nuntil = \"action:jump\"\n"
             "point = \"action:dive\"\n",
         door,
         "error: tovlen.toml: tutorial_steps[0].until: \"fly\" is no action of this game; it "
         "has wave, jump, primary, interact\n"
         "error: tovlen.toml: tutorial_steps[1].point: \"dive\" is no action of this game; it "
         "has wave, jump, primary, interact\n"},
        {"quest targets warn with the step number from 1",
         pin("save") + pin("quests") +
             "[[quests]]\nid = \"q\"\n[[quest_steps]]\nquest = \"q\"\ncounter = \"c\"\n"
             "target = \"door\"\n[[quest_steps]]\nquest = \"q\"\ncounter = \"d\"\n"
             "target = \" nowhere \"\n[[quest_steps]]\nquest = \"q\"\ncounter = \"e\"\n"
             "target = \"  \"\n",
         door,
         "warning: tovlen.toml: quest \"q\" step 2: target \"nowhere\" is no scene entity's "
         "id\n"},
        {"lobby maps and the lobby folder",
         pin("rounds") + pin("lobby") +
             "[[maps]]\nid = \"m\"\n[[maps]]\nid = \"n\"\nfolder = \"arena\"\n"
             "[[maps]]\nid = \"o\"\nfolder = \"void\"\n",
         door,
         "error: tovlen.toml: maps[0].folder: map \"m\" needs the scene folder that is the map\n"
         "error: tovlen.toml: maps[2].folder: no scene entity is in folder \"void\"\n"},
        {"the blocks' errors come in the order of their checks, not of the block list",
         pin("rounds") + pin("lobby") + pin("tutorial") + "[[maps]]\nid = \"m\"\n" +
             "[[tutorial]]\nid = \"a\"\n[[tutorial_steps]]\ntutorial = \"a\"\ntext = \"x\"\n"
             "until = \"script\"\npoint = \"entity:ghost\"\n",
         door,
         "error: tovlen.toml: tutorial_steps[0].point: \"ghost\" is no scene entity's id\n"
         "error: tovlen.toml: maps[0].folder: map \"m\" needs the scene folder that is the map\n"},
        {"a map folder without spawn points only warns",
         pin("rounds") + pin("lobby") + "[[maps]]\nid = \"n\"\nfolder = \"arena\"\n", door,
         "warning: tovlen.toml: maps[0].folder: folder \"arena\" has no SpawnPoint\n"
         "warning: tovlen.toml: blocks.lobby.settings.lobby_folder: no scene entity is in folder "
         "\"lobby\"; players wait anywhere\n"},
        {"held models without the stock library block name the first",
         pin("health") + pin("weapons",
                             "[blocks.weapons.settings]\nweapons = [\"a\", \"b\"]\n"
                             "models = [\"sword\", \"bow\"]\n"),
         door,
         "warning: tovlen.toml: weapon a holds sword, but only a game with [blocks.stock3d] "
         "shows held models\n"},
        {"places need a private folder", pin("places"), door,
         "error: blocks.places.private: name the scene folder each player gets a copy of\n"},
        {"places need entities in the private folder",
         pin("places", "[blocks.places.settings]\nprivate = \"base\"\n"), door,
         "error: blocks.places.private: no placed entity is in folder \"base\"\n"},
        {"a base wider than 200 m", pin("places", "[blocks.places.settings]\nprivate = \"base\"\n"),
         base(301, straight),
         "error: blocks.places.private: folder \"base\" is 301 x 1 x 2 m; a base is at most 200 "
         "m across\n"},
        {"a base 200 m across exactly",
         pin("places", "[blocks.places.settings]\nprivate = \"base\"\n"), base(200, straight), ""},
        {"a base 200.4 m across prints 200",
         pin("places", "[blocks.places.settings]\nprivate = \"base\"\n"), base(200.4, straight),
         "error: blocks.places.private: folder \"base\" is 200 x 1 x 2 m; a base is at most 200 "
         "m across\n"},
        // 250 m turned by 45 degrees reach 178 m along each axis.
        {"a turned base measures its turned parts",
         pin("places", "[blocks.places.settings]\nprivate = \"base\"\n"), base(250, turned), ""},
        // Two base entities and four in the lobby: (2 + 941 + 15 + 1) x 4 + 4 = 3840.
        {"the entity budget holds",
         pin("places",
             "[blocks.places.settings]\nprivate = \"base\"\nmax_pieces = 941\nmax_npcs = 15\n"),
         base(10, straight), ""},
        {"the entity budget is passed by one",
         pin("places",
             "[blocks.places.settings]\nprivate = \"base\"\nmax_pieces = 942\nmax_npcs = 15\n"),
         base(10, straight),
         "error: blocks.places.private: 4 players' bases of 2 entities, 942 pieces and 15 NPCs "
         "each, with the lobby's 4, need 3844 entities; a world holds 3840 beside the lobby's "
         "spawns: lower max_pieces, max_npcs or max_players\n"},
    };
    for (const Case& c : cases) {
        const fs::path game = dir_ / c.name;
        write(game / "tovlen.toml", manifest + c.blocks);
        write(game / "scene.json", c.scene);
        const CheckReport report = check(game);
        const std::string text = render_issues(report.errors, report.warnings);
        EXPECT_EQ(text, c.report) << c.name;
    }
}

}  // namespace
}  // namespace cli
