// The built-in starter table: its shape, its stored line ends, and scripts that compile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/cli/commands/local/embedded_files.h"
#include "apps/cli/commands/local/script_api_text.h"
#include "apps/cli/commands/local/starters.h"
#include "lib/luau/frontend/compile.h"

namespace cli {
namespace {

TEST(StarterTable, RowsOfOneStarterLieTogetherInStarterOrder) {
    const auto rows = starter_files();
    EXPECT_EQ(rows.size(), 67u);
    std::vector<std::string_view> order;
    for (const EmbeddedFile& row : rows) {
        if (order.empty() || order.back() != row.group) order.push_back(row.group);
    }
    EXPECT_EQ(order, std::vector<std::string_view>(starter_names.begin(), starter_names.end()));
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const EmbeddedFile& row : rows) {
        EXPECT_TRUE(seen.insert({row.group, row.path}).second) << row.group << "/" << row.path;
        EXPECT_FALSE(row.bytes.empty()) << row.path;
        EXPECT_FALSE(row.path.starts_with("/") || row.path.find("..") != std::string_view::npos);
    }
}

TEST(StarterTable, PathsInWritingOrder) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"blank", "tovlen.toml"},
        {"blank", "scene.json"},
        {"prophunt", "client/hud.luau"},
        {"prophunt", "tovlen.toml"},
        {"prophunt", "scene.json"},
        {"prophunt", "server/round.luau"},
        {"obby", "client/hud.luau"},
        {"obby", "tovlen.toml"},
        {"obby", "scene.json"},
        {"obby", "server/ambience.luau"},
        {"obby", "server/movers.luau"},
        {"obby", "server/runs.luau"},
        {"obby", "server/stages.luau"},
        {"obby", "server/trails.luau"},
        {"obby", "sounds/adventure.ogg"},
        {"sandbox", "client/hud.luau"},
        {"sandbox", "tovlen.toml"},
        {"sandbox", "scene.json"},
        {"sandbox", "server/build.luau"},
        {"sandbox", "server/economy.luau"},
        {"sandbox", "server/gather.luau"},
        {"platformer-2d", "client/main.luau"},
        {"platformer-2d", "tovlen.toml"},
        {"platformer-2d", "scene.json"},
        {"platformer-2d", "server/main.luau"},
        {"topdown-2d", "client/main.luau"},
        {"topdown-2d", "tovlen.toml"},
        {"topdown-2d", "scene.json"},
        {"topdown-2d", "server/main.luau"},
        {"rpg-2d", "WALKTHROUGH.md"},
        {"rpg-2d", "images/portraits/hero_fox_happy.png"},
        {"rpg-2d", "images/portraits/hero_fox_hurt.png"},
        {"rpg-2d", "images/portraits/hero_fox_neutral.png"},
        {"rpg-2d", "images/portraits/hero_knight_happy.png"},
        {"rpg-2d", "images/portraits/hero_knight_hurt.png"},
        {"rpg-2d", "images/portraits/hero_knight_neutral.png"},
        {"rpg-2d", "images/portraits/hero_mage_happy.png"},
        {"rpg-2d", "images/portraits/hero_mage_hurt.png"},
        {"rpg-2d", "images/portraits/hero_mage_neutral.png"},
        {"rpg-2d", "images/portraits/hero_robot_happy.png"},
        {"rpg-2d", "images/portraits/hero_robot_hurt.png"},
        {"rpg-2d", "images/portraits/hero_robot_neutral.png"},
        {"rpg-2d", "images/portraits/npc_shopkeeper_happy.png"},
        {"rpg-2d", "images/portraits/npc_shopkeeper_hurt.png"},
        {"rpg-2d", "images/portraits/npc_shopkeeper_neutral.png"},
        {"rpg-2d", "images/portraits/npc_villager_happy.png"},
        {"rpg-2d", "images/portraits/npc_villager_hurt.png"},
        {"rpg-2d", "images/portraits/npc_villager_neutral.png"},
        {"rpg-2d", "maps/forest.json"},
        {"rpg-2d", "maps/town.json"},
        {"rpg-2d", "maps/undercroft.json"},
        {"rpg-2d", "maps/vault.json"},
        {"rpg-2d", "tovlen.toml"},
        {"rpg-2d", "scene.json"},
        {"rpg-2d", "server/story.luau"},
        {"management-2d", "WALKTHROUGH.md"},
        {"management-2d", "client/main.luau"},
        {"management-2d", "tovlen.toml"},
        {"management-2d", "scene.json"},
        {"management-2d", "server/colony.luau"},
        {"management-2d", "server/lobby.luau"},
        {"management-2d", "shared/colony.luau"},
        {"management-2d", "shared/crew.luau"},
        {"management-2d", "shared/cs.luau"},
        {"management-2d", "shared/panels.luau"},
        {"management-2d", "shared/remotes.luau"},
        {"management-2d", "shared/rooms.luau"},
    };
    std::vector<std::pair<std::string_view, std::string_view>> actual;
    for (const EmbeddedFile& row : starter_files()) actual.emplace_back(row.group, row.path);
    EXPECT_EQ(actual, expected);
}

TEST(StarterTable, TextFilesUseWindowsLineEndsAndBinaryFilesAreUntouched) {
    for (const EmbeddedFile& row : starter_files()) {
        SCOPED_TRACE(std::string(row.group) + "/" + std::string(row.path));
        if (row.path.ends_with(".png")) {
            EXPECT_TRUE(row.bytes.starts_with("\x89PNG\r\n\x1a\n"));
        } else if (row.path.ends_with(".ogg")) {
            EXPECT_TRUE(row.bytes.starts_with("OggS"));
        } else {
            for (std::size_t at = row.bytes.find('\n'); at != std::string_view::npos;
                 at = row.bytes.find('\n', at + 1)) {
                ASSERT_TRUE(at > 0 && row.bytes[at - 1] == '\r') << "at byte " << at;
            }
            EXPECT_TRUE(row.bytes.ends_with("\r\n"));
        }
    }
}

TEST(StarterTable, EveryScriptCompiles) {
    int scripts = 0;
    for (const EmbeddedFile& row : starter_files()) {
        if (!row.path.ends_with(".luau")) continue;
        ++scripts;
        const std::string name = std::string(row.group) + "/" + std::string(row.path);
        auto compiled = luau::compile_to_lua(row.bytes, name);
        EXPECT_TRUE(compiled) << compiled.error().to_string();
    }
    EXPECT_GT(scripts, 20);
}

TEST(ScriptApiText, OpensWithTheSideNotesAndEndsWithLog) {
    const std::string_view text = [] {
        for (const EmbeddedFile& file : script_api_files()) return file.bytes;
        return std::string_view{};
    }();
    EXPECT_TRUE(text.starts_with(
        "-- Globals every script sees. Hud, Camera (but Camera.setMode(player, mode)),\r\n"
        "-- Input, Actions, Interact and Device work on the client only;\r\n"
        "-- Players.onAction and Ui on the server only; Panel on both.\r\n\r\n"));
    EXPECT_TRUE(text.ends_with("declare function log(...: any): ()\r\n"));
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare LF at byte " << at;
    }
}

TEST(ScriptApiText, DeclaresItsClassesTypesAndTablesInOrder) {
    const std::string_view text = script_api_declarations();
    // "class X" (an extern type), "type X" and "table X", in the order the text declares them.
    std::string declared;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 2;
        auto name_after = [&](std::string_view prefix, std::string_view stop) {
            std::string_view rest = line.substr(prefix.size());
            return std::string(rest.substr(0, rest.find_first_of(stop)));
        };
        if (line.starts_with("declare extern type ") && line.ends_with(" with")) {
            declared += "class " + name_after("declare extern type ", " ") + "\n";
        } else if (line.starts_with("type ")) {
            declared += "type " + name_after("type ", " =") + "\n";
        } else if (line.starts_with("declare ") && line.ends_with(": {")) {
            declared += "table " + name_after("declare ", ":") + "\n";
        }
    }
    std::string expected;
    const auto add = [&](std::string_view kind, std::initializer_list<std::string_view> names) {
        for (const std::string_view name : names) {
            expected += std::string(kind) + " " + std::string(name) + "\n";
        }
    };
    add("class", {"NotAMember", "Vector3", "Rotation", "Color", "Entity"});
    add("type", {"FieldSpec",
                 "BodyFilter",
                 "RaycastHit",
                 "HitOptions",
                 "Hit",
                 "CameraMode",
                 "CameraEase",
                 "CameraMoveOptions",
                 "CameraLookOptions",
                 "CameraTurnOptions",
                 "CameraFollowOptions",
                 "CameraPose",
                 "HudTextOptions",
                 "InputActionName",
                 "HudButtonOptions",
                 "HudInputOptions",
                 "HudBarOptions",
                 "HudCounterOptions",
                 "HudToastOptions",
                 "ActionSlot",
                 "ActionSpec"});
    add("table",
        {"Vector3", "Rotation", "Color", "World", "Players", "Physics", "Remote", "Hud", "Camera"});
    add("type", {"FreeCameraOptions", "BackgroundLayer"});
    add("table", {"Input", "Actions", "Interact"});
    add("type", {"MenuKind", "MenuSignal", "MenuHandle", "MenuSpec"});
    add("table", {"Ui"});
    add("type", {"PanelPlace", "PanelElementType", "PanelElement", "PanelSpec", "PanelSignal",
                 "PanelHandle"});
    add("table", {"Panel", "Device", "task"});
    // The test API of scripts in tests/.
    add("type", {"TestPoint", "TestEntity", "TestFilter", "TestCommandOptions"});
    add("class", {"TestClient"});
    add("table", {"test"});
    EXPECT_EQ(declared, expected);
}

TEST(WriteStarter, AnUnknownStarterCreatesNothing) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("unknown-starter-" + std::to_string(::getpid())) / "game";
    std::filesystem::remove_all(dir.parent_path());
    for (const std::string_view name : {"Blank", "blank ", "", "../blank", "rpg"}) {
        StringWriter out;
        const auto written = write_starter(dir, name, out);
        ASSERT_FALSE(written) << name;
        EXPECT_EQ(written.error().to_string(), "unknown starter " + std::string(name));
        EXPECT_EQ(out.text(), "");
        EXPECT_FALSE(std::filesystem::exists(dir.parent_path())) << name;
    }
}

}  // namespace
}  // namespace cli
