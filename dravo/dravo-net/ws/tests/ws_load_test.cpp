// Delivery under load (never timing): every client gets every tick's message.

#include "dravo/dravo-net/ws/tests/ws_load.h"

#include <gtest/gtest.h>

namespace dravo::net {
namespace {

TEST(WsLoad, TwentyClientsGetEveryTick) {
    const auto result = testing::run_ws_load(20, 30, std::chrono::milliseconds(2000), 1500);
    ASSERT_EQ(result.received.size(), 20u);
    ASSERT_GT(result.ticks, 0u);
    for (std::size_t i = 0; i < result.received.size(); ++i) {
        EXPECT_EQ(result.received[i], result.ticks) << "client " << i;
    }
}

}  // namespace
}  // namespace dravo::net
