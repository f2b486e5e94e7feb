// The health reading: a holder's current health, and none without the health block.
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/health/health_block.h"
#include "morva/morva-blocks/runtime/tests/bound_blocks.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;
using testing::engine_world_with;

TEST(HealthReads, CurrentHealth) {
    world::World w = engine_world_with(declare_health_block());
    spawn(w, 1);
    spawn(w, 2);
    const auto health = kind(w, "Health");
    world::set_component(w, 1, health, {F(42), F(100), F(0)});
    EXPECT_EQ(health_now(w, 1), 42.0);
    EXPECT_FALSE(health_now(w, 2));  // no component
    world::set_component(w, 2, health, {S("x")});
    EXPECT_EQ(health_now(w, 2), 0.0);

    // A game without the health block has no health, though a script's own component of that
    // name holds a number.
    world::World plain = engine_world();
    spawn(plain, 1);
    const auto own = *world::register_component(
        plain.registry, world::ComponentDef{"Health", {}, true, std::nullopt}, std::string("g"));
    world::set_component(plain, 1, own, {F(42), F(100), F(0)});
    EXPECT_FALSE(health_now(plain, 1));
    EXPECT_FALSE(health_depleted(plain, 1));
}

}  // namespace
}  // namespace morva::blocks
