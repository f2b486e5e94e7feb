#pragma once
// A host lent to a world's engine work for the fixture's life: its clock moves on by 10 ns at
// every reading, and it notes each reading it is asked to leave out of a script's charge.

#include <chrono>
#include <vector>

#include "morva/morva-world/blocks/engine_work.h"

namespace morva::world::testing {

struct CountingEngineClock {
    explicit CountingEngineClock(World& world) : lent(world, this, &now, &leave_out) {}

    std::chrono::nanoseconds clock{0};
    std::vector<std::chrono::nanoseconds> left_out;
    LentEngineClock lent;

    static std::chrono::nanoseconds now(void* host) {
        auto& self = *static_cast<CountingEngineClock*>(host);
        self.clock += std::chrono::nanoseconds{10};
        return self.clock;
    }
    static void leave_out(void* host, std::chrono::nanoseconds since) {
        static_cast<CountingEngineClock*>(host)->left_out.push_back(since);
    }
};

}  // namespace morva::world::testing
