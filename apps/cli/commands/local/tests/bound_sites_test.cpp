// The three places that build a world from a game folder — `check`, the game host and the
// client session's mirror world — come to the same blocks with the same slots bound.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/cli/commands/local/check.h"
#include "morva/morva-blocks/tests/declaration_text.h"
#include "morva/morva-client/tests/two_worlds.h"

namespace cli {
namespace {

std::string blocks_text(const std::vector<morva::blocks::BlockConfig>& configs) {
    std::vector<morva::blocks::BlockDescriptor> declarations;
    for (const auto& config : configs) declarations.push_back(config.descriptor);
    return morva::blocks::testing::declarations_text(declarations);
}

TEST(BoundSites, CheckHostAndClientBindTheSameBlocksOnEveryStarter) {
    const std::filesystem::path starters =
        std::filesystem::path(TOVLEN_SOURCE_DIR) / "apps/cli/commands/local/starters";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(starters)) {
        SCOPED_TRACE(entry.path().filename().string());
        auto checked = load_for_check(entry.path());
        ASSERT_TRUE(checked) << checked.error().front().to_string();
        const std::string check_text = blocks_text(checked->configs);

        morva::client::testing::TwoWorlds worlds(checked->package);
        worlds.connect();
        if (auto* failed = std::get_if<morva::client::state::Failed>(&worlds.client.state)) {
            ADD_FAILURE() << failed->reason;
        }
        ASSERT_TRUE(worlds.client.client);
        EXPECT_EQ(blocks_text(worlds.host.world.blocks), check_text);
        EXPECT_EQ(blocks_text(worlds.cw().world.blocks), check_text);
        // The core blocks always carry bound slots.
        EXPECT_NE(check_text.find("bound"), std::string::npos);
        ++seen;
    }
    EXPECT_EQ(seen, 8);
}

}  // namespace
}  // namespace cli
