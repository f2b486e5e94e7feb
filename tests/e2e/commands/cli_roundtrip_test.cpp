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
    // The role-playing keys are checked in every game, so only values the check accepts reach
    // the bundle; of those, `slot` is never written and `kind` reads back in its place.
    std::ofstream(game / "tovlen.toml")
        << "name = \"Lossy\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n\n"
           "[[items]]\nid = \"helmet\"\nslot = \"armor\"\n\n"
           "[[items]]\nid = \"sword\"\nslot = \"weapon\"\nstats = { atk = 3 }\n\n"
           "[[items]]\nid = \"potion\"\nkind = \"consumable\"\nheal = 3\n\n"
           "[[items]]\nid = \"ether\"\nkind = \"consumable\"\nmp = 4\n";
    const e2e::RunResult result = e2e::run_cli({"check", game.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "warning: tovlen.toml: items[0].slot: \"armor\" is lost in the bundle\n"
              "warning: tovlen.toml: items[0].kind: not set here; reads back as \"armor\"\n"
              "warning: tovlen.toml: items[1].slot: \"weapon\" is lost in the bundle\n"
              "warning: tovlen.toml: items[1].kind: not set here; reads back as \"weapon\"\n"
              "Check passed.\n");
}

}  // namespace
