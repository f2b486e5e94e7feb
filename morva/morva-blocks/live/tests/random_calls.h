#pragma once
// Calls every bound function of one block straight through its native, so the handler itself
// meets values of any kind and count (the runtime's fitting left out), with world steps
// between; a test passes when nothing crashes and the world still steps.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

/// `rounds` random calls of the block's natives on the world, seeded for repeatable runs.
inline void call_natives_at_random(world::World& world, std::string_view block, int rounds,
                                   std::uint32_t seed = 7) {
    const BlockBehaviour* bound = block_behaviours().find(block);
    ASSERT_TRUE(bound) << block;
    ASSERT_FALSE(bound->views.empty());
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(4096);
    for (int round = 0; round < rounds; ++round) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        world::fuzzing::Bytes in{bytes.data(), bytes.size()};
        for (const auto& [name, view] : bound->views) {
            ValueList args = world::fuzzing::random_values(in);
            for (int extra = in.next() % 5; extra > 0; --extra)
                args.push_back(world::fuzzing::random_value(in));
            (void)view(world, args);
        }
        (void)world::step_world(world);
    }
}

}  // namespace morva::blocks::testing
