// What a game loses on its way through its bundle, as `check` tells it through the binary: one
// warning line per value, naming its place and the value; the check still passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(CliRoundTrip, CheckTellsEveryValueTheBundleLoses) {
    e2e::TempDir dir;
    const fs::path game = dir.path() / "game";
    fs::create_directories(game);
    std::ofstream(game / "tovlen.toml")
        << "name = \"Lossy\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n\n"
           "[[items]]\nid = \"helmet\"\nslot = \"head\"\n\n"
           "[[items]]\nid = \"sword\"\nslot = \"weapon\"\nstats = { atk = 3, luck = 2 }\n\n"
           "[[items]]\nid = \"potion\"\nkind = \"consumable\"\nheal = 2.5\n\n"
           "[[items]]\nid = \"ether\"\nkind = \"consumable\"\nmp = 4\n";
    const e2e::RunResult result = e2e::run_cli({"check", game.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "warning: tovlen.toml: items[0].slot: \"head\" is lost in the bundle\n"
              "warning: tovlen.toml: items[1].slot: \"weapon\" is lost in the bundle\n"
              "warning: tovlen.toml: items[1].stats.luck: 2 is lost in the bundle\n"
              "warning: tovlen.toml: items[1].kind: not set here; reads back as \"weapon\"\n"
              "warning: tovlen.toml: items[2].heal: 2.5 reads back as 0\n"
              "Check passed.\n");
}

}  // namespace
