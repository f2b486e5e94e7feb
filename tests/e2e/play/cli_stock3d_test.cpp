// The built-in stock 3D library from the outside: `check` warns of models and materials it
// lacks, and a game's server script searches it through `require("@blocks/stock3d")` while its
// Luau test reads those lines and finds the stock-model part in the world view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// Creates the parent folders first, because an ofstream opens no file in a folder that isn't there
// and the `server` and `tests` folders start out missing. The stream is a temporary that closes at
// the end of the statement, so the bytes are written out before the next run_cli starts a process
// that reads them.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder is written by hand and not through `init`, so it holds just what a test puts in it:
// no starter script or starter test runs beside the test's own.
constexpr const char* manifest =
    "name = \"Stock\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n\n[blocks.stock3d]\n"
    "version = \"1\"\n";

// `extra` is spliced in as raw JSON after a comma, so it must hold at least one whole member such
// as `"Model": { "name": "park_bench" }`. An empty string would leave a trailing comma, which JSON
// doesn't allow.
std::string part(const std::string& id, const std::string& extra) {
    return "{ \"id\": \"" + id +
           "\", \"components\": { \"Transform\": { \"position\": [0, 1, 0] }, \"Part\": "
           "{ \"shape\": \"box\", \"size\": [2, 1, 1], \"body\": \"static\" }, " +
           extra + " } }";
}

// `entities` is one or more objects joined by commas, with none at the end: the comma before the
// spawn point is added here.
void stock_game(const fs::path& dir, const std::string& entities) {
    write(dir / "tovlen.toml", manifest);
    write(dir / "scene.json",
          "{ \"entities\": [\n" + entities +
              ",\n{ \"id\": \"spawn\", \"components\": { \"Transform\": { \"position\": [0, 3, "
              "4] }, \"SpawnPoint\": {} } }\n] }\n");
}

TEST(CliStock3d, CheckWarnsOfModelsAndMaterialsTheLibraryLacks) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    // Each component gets one name the library has and one it lacks, so the test fails both when a
    // warning is missing and when a good name is warned of.
    stock_game(dir, part("bench", "\"Model\": { \"name\": \"park_bench\" }") + ",\n" +
                        part("ghost", "\"Model\": { \"name\": \"no_such_model\" }") + ",\n" +
                        part("floor", "\"Material\": { \"name\": \"lab_checker\" }") + ",\n" +
                        part("stone", "\"Material\": { \"name\": \"marble\" }"));
    const auto run = run_cli({"check", dir.string()});
    // Unknown names are warnings only, so `check` still ends with status 0.
    EXPECT_EQ(run.status, 0) << run.err;
    // The two streams are searched as one text, so it doesn't matter which of them carries the
    // warnings.
    const std::string all = run.out + run.err;
    EXPECT_NE(all.find("Model no_such_model isn't in the stock library"), std::string::npos) << all;
    EXPECT_NE(all.find("Material marble isn't in the stock library"), std::string::npos) << all;
    EXPECT_EQ(all.find("park_bench isn't"), std::string::npos) << all;
    EXPECT_EQ(all.find("lab_checker isn't"), std::string::npos) << all;
    EXPECT_EQ(all.find("assets/stock3d"), std::string::npos) << "the built-in library loads";
}

TEST(CliStock3d, ScriptsSearchTheBuiltInLibrary) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    stock_game(dir, part("bench", "\"Model\": { \"name\": \"park_bench\" }"));
    // The script repeats its lines for as long as the server runs, so a line logged before the
    // test began to wait for it comes again. The waits in a round add up to little more than 0.2
    // s, far inside the test's 10 s. `tostring(found[1])` turns an empty result into "nil", where
    // joining a bare nil would raise an error.
    write(dir / "server" / "stock.luau",
          "local stock3d = require(\"@blocks/stock3d\")\n"
          // A search a tick: the sanitizer build's searches take a few ms each, and the
          // script's budget holds whatever a call costs.
          "task.spawn(function()\n"
          "    while true do\n"
          "        local found = stock3d.models(\"park bench\", \"\", \"\")\n"
          "        log(\"stock3d models \" .. tostring(found[1]))\n"
          "        task.wait()\n"
          "        local size = stock3d.size(\"park_bench\")\n"
          "        log(string.format(\"stock3d size %.2f %.2f %.4f\", size.X, size.Y, size.Z))\n"
          "        log(\"stock3d themes \" .. #stock3d.themes())\n"
          "        task.wait()\n"
          "        log(\"stock3d lab \" .. #stock3d.materials(\"lab\", \"\"))\n"
          "        log(\"stock3d props \" .. #stock3d.models(\"\", \"props\", \" Neutral \"))\n"
          "        task.wait(0.2)\n"
          "    end\n"
          "end)\n");
    // The `true` passed to `find` turns patterns off, so the dots of 1.75 match only dots. The
    // size, the 23 themes and the 50 props are pinned to the library's content, and a change there
    // may need new numbers here. A search for "lab" must give 0 materials, although `check`
    // accepts the material `lab_checker`.
    write(dir / "tests" / "stock.luau",
          "local function line(prefix)\n"
          "    local l = test.expectEvent(prefix, 10)\n"
          "    return l\n"
          "end\n"
          "local models = line('stock3d models')\n"
          "assert(models:find('stock3d models park_bench', 1, true), models)\n"
          "local size = line('stock3d size')\n"
          "assert(size:find('stock3d size 1.75 0.95 0.6334', 1, true), size)\n"
          "local themes = line('stock3d themes')\n"
          "assert(themes:find('stock3d themes 23', 1, true), themes)\n"
          "local lab = line('stock3d lab')\n"
          "assert(lab:find('stock3d lab 0', 1, true), lab)\n"
          "local props = line('stock3d props')\n"
          "assert(props:find('stock3d props 50', 1, true), props)\n"
          "local shown = false\n"
          "for _, e in test.entities() do\n"
          "    local model = e.components.Model\n"
          "    if model and model.name == 'park_bench' then shown = true end\n"
          "end\n"
          "assert(shown, 'no stock-model part in the view')\n");
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The PASS line shows that stock.luau itself ran to its end, past each assert in it.
    EXPECT_NE(run.out.find("PASS stock.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
