// The engine's work inside a script's call is handed to the host that lends the world: once a
// world tick for each structure, by the outermost scope only, and never when no host lends it.

#include "morva/morva-world/blocks/engine_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "morva/morva-world/blocks/tests/engine_clock_fixture.h"
#include "morva/morva-world/world.h"

namespace morva::world {
namespace {

using std::chrono::nanoseconds;
using testing::CountingEngineClock;

constexpr char grid = 0;
constexpr char index = 0;

TEST(EngineWork, EachStructureIsTheEnginesOnceATickAndOnlyWhileAHostLendsTheWorld) {
    World world;
    { EngineWork unlent(world, &grid); }
    std::optional<CountingEngineClock> host;
    host.emplace(world);
    {
        EngineWork outer(world, &grid);
        // Inside another scope a scope neither reads the clock nor leaves anything out.
        EngineWork inner(world, &index);
    }
    EXPECT_EQ(host->left_out, (std::vector<nanoseconds>{nanoseconds{10}}));
    // The grid again in the same tick is the caller's; the index, not yet met, the engine's.
    { EngineWork again(world, &grid); }
    { EngineWork other(world, &index); }
    EXPECT_EQ(host->left_out, (std::vector<nanoseconds>{nanoseconds{10}, nanoseconds{20}}));
    world.tick += 1;
    { EngineWork next_tick(world, &grid); }
    EXPECT_EQ(host->left_out.size(), 3u);
    // A host lent inside another gives the outer one back at its end.
    {
        CountingEngineClock inner_host(world);
        world.tick += 1;
        { EngineWork work(world, &grid); }
        EXPECT_EQ(inner_host.left_out.size(), 1u);
    }
    { EngineWork back(world, &index); }
    EXPECT_EQ(host->left_out.size(), 4u);
    // Once the host is gone, nothing reads it.
    host.reset();
    world.tick += 1;
    { EngineWork after(world, &grid); }
}

}  // namespace
}  // namespace morva::world
