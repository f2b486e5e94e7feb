// The world steps of the check on every starter, and on small folders, one per rule family.
#include "apps/cli/commands/local/check_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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
        return check_world_steps(loaded->package);
    }
    fs::path dir_;
};

std::string lines(const Issues& issues) {
    std::string text;
    for (const auto& issue : issues) text += issue.to_string() + "\n";
    return text;
}

// The catalog does not declare these blocks yet; `check` runs the world steps once every
// starter passes them.
TEST_F(CheckWorld, EveryStarterNamesWhatTheWorldStepsStillLack) {
    const std::map<std::string_view, std::vector<std::string>> missing{
        {"blank", {"chat"}},
        {"prophunt", {"chat", "disguise", "lobby", "rounds", "tagger", "teams"}},
        {"obby",
         {"chat", "currency", "health", "leaderboards", "lighting", "navigation", "respawn", "runs",
          "save", "zone"}},
        {"sandbox",
         {"build", "chat", "crafting", "currency", "health", "inventory", "loot", "pickups", "shop",
          "trading"}},
        {"platformer-2d", {"health", "physics_play", "respawn", "runs", "zone"}},
        {"topdown-2d", {"health", "respawn", "runs", "zone"}},
        {"rpg-2d", {"rpg"}},
        {"management-2d",
         {"build", "chat", "currency", "drag", "free_camera", "health", "inventory", "npcs",
          "places", "plots", "save", "zone"}},
    };
    for (const std::string_view starter : starter_names) {
        const fs::path game = dir_ / std::string(starter);
        StringWriter out;
        ASSERT_TRUE(write_starter(game, starter, out)) << starter;
        Issues expected;
        for (const std::string& block : missing.at(starter)) {
            expected.push_back(
                new_issue("tovlen.toml: blocks." + block, "unknown block \"" + block + "\""));
        }
        const CheckReport report = check(game);
        EXPECT_EQ(report.errors, expected) << starter << "\n" << lines(report.errors);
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

}  // namespace
}  // namespace cli
