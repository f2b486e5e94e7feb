// The world steps of the check on every starter, and on small folders, one per rule family.
#include "apps/cli/commands/local/check_world.h"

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

// The catalog's blocks do not declare all of their settings and components yet; `check` runs
// the world steps once every starter passes them.
TEST_F(CheckWorld, EveryStarterNamesWhatTheWorldStepsStillLack) {
    const std::map<std::string_view, std::vector<std::string>> missing{
        {"blank", {}},
        {"prophunt", {}},
        {"obby",
         {"component Checkpoint", "component Ferry", "component Hazard",
          "component LeaderboardBoard", "component Mover", "component Spinner"}},
        {"sandbox", {"component CraftingStation", "component ResourceNode"}},
        {"platformer-2d",
         {"component Checkpoint", "component Coin", "component Danger", "component Goal",
          "component Slime"}},
        {"topdown-2d",
         {"component Checkpoint", "component Door", "component Ghost", "component Goal",
          "component Key", "component Spikes", "component Treasure"}},
        {"rpg-2d", {}},
        {"management-2d", {}},
    };
    for (const std::string_view starter : starter_names) {
        const fs::path game = dir_ / std::string(starter);
        StringWriter out;
        ASSERT_TRUE(write_starter(game, starter, out)) << starter;
        const CheckReport report = check(game);
        EXPECT_EQ(lacks(report.errors), missing.at(starter)) << starter << "\n"
                                                             << lines(report.errors);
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
        {"a bad value fails the strict pass on a world of its own",
         R"({"entities": [{"id": "a", "components": {"Part": {"collide": 3}}}]})",
         "error: scene.json: entities[0] (\"a\").Part.collide: "},
        {"stock references",
         R"({"entities": [{"id": "lamp", "components": {"Part": {}, "Model": {"name": "lamp"}}}]})",
         "warning: scene.json: entity 1 (\"lamp\"): Model lamp isn't in the stock library\n",
         "[blocks.stock3d]\nversion = \"1\"\n"},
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
        "error: server/spin.luau: Timeout: cpu budget exceeded\n");
}

}  // namespace
}  // namespace cli
