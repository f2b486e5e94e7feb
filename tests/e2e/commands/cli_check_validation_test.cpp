// `check` on folders that load but break the package rules, or whose scripts draw lint advice:
// the exact report lines, in the order the checks find them, and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// The smallest manifest the fixtures build on. Its tick_hz of 30 and max_players of 4 lie inside
// the ranges 20..=60 and 1..=128, so it adds no line of its own to a report. It ends with a
// newline and holds only top-level keys, so a fixture can append a table header directly; in TOML,
// keys after such a header belong to that table.
constexpr const char* k_manifest =
    "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";

// Fixtures are filled by position, so the order of these fields is part of every table below.
struct Fixture {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // Compared as one string: an extra, missing or reordered line fails the fixture.
    std::string out;                                         // the whole report
    // 1 when the report holds an error line, 0 when it holds warnings alone.
    int status;
};

// Builds each fixture's folder, runs `check` on it once and compares the result. The comparisons
// are EXPECTs, so one mismatch does not hide the fixtures after it, and the trace tells which one
// failed.
void run_fixtures(const std::vector<Fixture>& fixtures) {
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // A new home for each fixture: a scene.json or script left by the one before would add
        // lines to this report.
        TempDir home;
        const fs::path dir = home.path() / "game";
        fs::create_directories(dir);
        for (const auto& [path, bytes] : fixture.files) {
            // For "server/main.luau" this makes game/server; for "tovlen.toml" the parent is the
            // game folder itself, and creating an existing folder is no error.
            fs::create_directories((dir / path).parent_path());
            // Binary mode keeps the bytes as the fixture gives them. The temporary stream closes
            // at the end of the statement, so the file is complete before `check` reads it.
            std::ofstream(dir / path, std::ios::binary) << bytes;
        }
        // The config folder lies in the temporary home, beside the game folder, so settings of the
        // user who runs the tests stay out of the result.
        const auto r = run_cli({"check", dir.string()},
                               {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
        // Only standard output must match; standard error is printed to explain a wrong status.
        EXPECT_EQ(r.out, fixture.out);
        EXPECT_EQ(r.status, fixture.status) << r.err;
    }
}

// The misplaced server/notes.txt comes first, ahead of the manifest, because the loader reports
// it; then follow manifest, actions, scene and script names. The first fixture's tick_hz of 90
// draws no clamp warning here: the expected report holds errors alone.
TEST(CliCheckValidation, PackageRulesRefuseTheFolderAfterTheLoadersOwnProblems) {
    run_fixtures({
        {"manifest, actions, scene and scripts",
         {{"tovlen.toml", std::string("name = \"Fixture\"\nengine_api = 2\ntick_hz = 90\n"
                                      "max_players = 4\n[[actions]]\nid = \"look\"\n"
                                      "[[actions]]\nid = \"reload\"\nkey = \"e\"\n")},
          {"scene.json", "{\"entities\": [{\"id\": \"door\"}, {\"id\": \"door\"}]}"},
          {"server/Main.luau", "log(1)\n"},
          {"server/notes.txt", ""}},
         "error: server/notes.txt: server/ may hold only .luau files, no other files or "
         "subdirectories\n"
         "error: tovlen.toml: engine_api: engine_api must be 1, got 2\n"
         "error: tovlen.toml: actions[0]: \"look\" is a built-in action\n"
         "error: tovlen.toml: actions[1]: reload: key must be a lowercase letter other than w, "
         "a, s, d, e, f and h\n"
         "error: scene.json: entities[1] (\"door\").id: duplicate id \"door\", first used by "
         "entities[0]\n"
         "error: server/Main.luau: script names must match [a-z0-9_]{1,64}.luau\n",
         1},
        {"an item option is told once",
         {{"tovlen.toml", std::string(k_manifest) + "[[items]]\nid = \"torch\"\ntrail = 5\n"}},
         "error: tovlen.toml: items[0].trail: must be true, false or \"#rrggbb\"\n",
         1},
        {"tables and quick use",
         {{"tovlen.toml", std::string(k_manifest) +
                              "[controls]\nquick_use_off = [\"left_1\", \"top\"]\n"
                              "[[Zones]]\nx = 1\n"}},
         "error: tovlen.toml: controls.quick_use_off: \"top\" is not a slot; slots are left_1 to "
         "left_3 and right_1 to right_3\n"
         "error: tovlen.toml: Zones: table names must match [a-z0-9_]{1,64}\n",
         1},
    });
}

// A value out of range is clamped to the nearer bound (90 becomes 60, 0 becomes 1), while a
// negative radius is ignored instead. The closing line still follows and the status stays 0.
TEST(CliCheckValidation, WarningsAloneStillPass) {
    run_fixtures({
        {"range warnings",
         {{"tovlen.toml",
           "name = \"Fixture\"\nengine_api = 1\ntick_hz = 90\nmax_players = 0\n"
           "relevance_radius = -5\n"}},
         "warning: tovlen.toml: tick_hz: 90 is outside 20..=60, clamped to 60\n"
         "warning: tovlen.toml: max_players: 0 is outside 1..=128, clamped to 1\n"
         "warning: tovlen.toml: relevance_radius: relevance_radius must be a positive number of "
         "metres, got -5; ignored\n"
         "Check passed.\n",
         0},
    });
}

TEST(CliCheckLint, AdviceIsOneWarningPerRuleAndScript) {
    run_fixtures({
        {"single-token rules",
         {{"tovlen.toml", k_manifest},
          {"client/hud.luau",
           "-- Press E here gives nothing\nlocal hb = require \"@std/hotbar\"\n"
           "local function show() Hud.button(\"E: open\")\nHud.button(\"b\") end\n"},
          // The check runs the scripts of both sides: the calls wait in functions that nothing
          // calls.
          {"server/main.luau", "local function probe(o, d) return Physics.raycast(o, d) end\n"}},
         "warning: client/hud.luau: line 2: @std/hotbar is retired; give the game the inventory "
         "block and [[items]]: the engine draws the item bar (api_reference "
         "\"controls.items-and-the-item-bar\")\n"
         "warning: client/hud.luau: line 3 (and 1 more): Hud.button is retired; declare an "
         "[[actions]] entry in tovlen.toml (or Actions.define) and handle it with "
         "Players.onAction on the server; the engine draws the button or key (api_reference "
         "\"controls.actions\")\n"
         "warning: client/hud.luau: line 3: \"E: open\" reads as a key hint; the engine shows "
         "each control for the player's device; give the action a label, or set "
         "Interact.prompt(entity, text) (api_reference \"controls\")\n"
         "warning: server/main.luau: line 1: Physics.raycast is retired; use "
         "World.raycast(origin, dir, {maxDistance = …}) (api_reference \"raycasts\")\n"
         "Check passed.\n",
         0},
        {"handlers and loops",
         // The check runs server scripts: the blocks they require are the game's.
         {{"tovlen.toml", std::string(k_manifest) + "[blocks.zone]\nversion = \"1\"\n"},
          {"server/main.luau",
           "local Zone = require(\"@blocks/zone\")\n"
           "local Controller = require(\"@blocks/player_controller\")\n"
           "Zone.onEnter(function(player)\n  Controller.impulse(player, v)\nend)\n"
           "local seen = {}\nseen[{}] = true\nfor k in pairs(seen) do end\n"}},
         "warning: server/main.luau: line 4: Controller.impulse in a Zone.onEnter handler "
         "reaches the player's own screen a round trip late, as a jump in their path; give the "
         "part a MoveModifier instead (launch = a throw, bounce, or to = a teleporter): the "
         "engine applies it inside the move, so it is predicted (docs/scripting/movement.md)\n"
         "warning: server/main.luau: line 8: the loop over seen, a table keyed by tables or "
         "functions, visits them in an order that changes from run to run; if the order "
         "matters, key it by an id (an entity, its .id, a number or a string) or keep a sorted "
         "list and loop over that\n"
         "Check passed.\n",
         0},
    });
}

}  // namespace
