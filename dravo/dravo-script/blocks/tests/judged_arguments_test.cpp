// Block functions whose own rule answers a value past its parameter's type: a number outside its
// range gets the function's answer for it (a negative amount to spend is false), where other
// parameters clamp. (A save key past 64 bytes is the other such parameter, refused by the key
// rule: save_calls_test; texts that no Part answers itself are cut: cut_arguments_test.) Each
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
    };
    for (const Case& c : cases) EXPECT_EQ(run(c), c.log) << c.name;
}

}  // namespace
}  // namespace dravo::script
