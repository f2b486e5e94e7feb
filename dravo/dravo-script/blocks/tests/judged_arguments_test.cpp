// Block functions whose own rule answers a value past its parameter's type: a text longer than
// its limit names nothing the block knows and gets the block's answer for an unknown name (false,
// nil, 0, an empty text or list), and a number outside its range gets the function's answer for
// it (a negative amount to spend is false), where other parameters cut, clamp or refuse. Each
// from Luau on a real world, next to the same call at the limit.

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

struct Case {
    const char* name;
    const char* manifest;
    /// Runs with `p` and `q`, two joined players, and `long`, a text of 100 bytes.
    const char* script;
    std::vector<std::string> log;
};

std::vector<std::string> run(const Case& c) {
    testing::HostFixture f;
    f.world = morva::blocks::testing::manifest_world(c.manifest);
    f.sync();
    (void)morva::world::join_player_entity(f.world, "ann");
    (void)morva::world::join_player_entity(f.world, "bo");
    morva::world::run_block_systems(f.world, 0);
    const std::string source = std::string(
                                   "local p, q = Players.all()[1], Players.all()[2]\n"
                                   "local long = string.rep(\"a\", 100)\n") +
                               c.script;
    auto errors = load_scripts(
        f.host, std::vector<package::Script>{{package::Side::Server, "main", source}}, f.world);
    std::vector<std::string> lines = f.take_log();
    if (errors) {
        for (const auto& error : *errors) lines.push_back("error: " + error.message);
    }
    return lines;
}

TEST(JudgedArguments, TheFunctionsRuleAnswersPastTheParametersType) {
    const Case cases[] = {
        {"currency: a negative or too large amount to spend",
         "[blocks.currency]\nversion = \"1\"\n[[currencies]]\nid = \"gems\"\nstart = 5\n",
         R"(local currency = require("@blocks/currency")
            log(currency.add(p, 10), currency.spend(p, -1), currency.spend(p, 2000000000))
            log(currency.transfer(p, q, -1), currency.transfer(p, q, 2000000000))
            log(currency.spendNamed(p, -1, "gems"), currency.spendNamed(p, 0, "gems"))
            log(currency.spend(p, 10, "gems"), currency.spend(p, -3, "gems"),
                currency.spend(p, 5, "gems"), currency.get(p, "gems"), currency.balance(p)))",
         {"main: 10 false false", "main: false false", "main: false true",
          "main: false false true 0 10"}},
        {"trading: an unknown reason or key is an empty text",
         "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
         "[blocks.trading]\nversion = \"1\"\n",
         R"(local trading = require("@blocks/trading")
            log(#trading.words(p, long, q), #trading.ended(p, q, long), #trading.say(long, q, "", 0))
            log(trading.ended(p, q, "cancelled")))",
         {"main: 0 0 0", "main: bo cancelled the trade"}},
        {"teams: an unknown team",
         "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\nteams = [\"red\", \"blue\"]\n",
         R"(local teams = require("@blocks/teams")
            log(teams.set(p, long), #teams.players(long), teams.set(p, "red"), #teams.players("red")))",
         {"main: false 0 true 1"}},
        {"tutorial: an unknown tutorial",
         "[blocks.save]\nversion = \"1\"\n[blocks.tutorial]\nversion = \"1\"\n",
         R"(local tutorial = require("@blocks/tutorial")
            log(tutorial.start(p, long), tutorial.done(p, long)))",
         {"main: false false"}},
        {"npcs: an undeclared kind",
         "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n",
         R"(local npcs = require("@blocks/npcs")
            log(npcs.spawn(long, Vector3.new(0, 1, 0)), #npcs.alive(long)))",
         {"main: nil 0"}},
        {"abilities: an unknown ability",
         "[blocks.health]\nversion = \"1\"\n[blocks.abilities]\nversion = \"1\"\n",
         R"(local abilities = require("@blocks/abilities")
            log(abilities.grant(p, long), abilities.revoke(p, long), abilities.cast(p, long))
            abilities.setLoadout(p, { long })
            abilities.resetCooldown(p, long))",
         {"main: false false false"}},
        {"lobby: an unknown map or card",
         "[blocks.rounds]\nversion = \"1\"\n[blocks.lobby]\nversion = \"1\"\n",
         R"(local lobby = require("@blocks/lobby")
            log(lobby.setNext(long), lobby.setNext("arena", long), lobby.pick(p, long)))",
         {"main: false false false"}},
        {"stock3d: an unknown model has no size",
         "[blocks.stock3d]\nversion = \"1\"\n",
         R"(local stock = require("@blocks/stock3d")
            local size = stock.size(long)
            log(size.X, size.Y, size.Z))",
         {"main: 0 0 0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c), c.log) << c.name;
}

}  // namespace
}  // namespace dravo::script
