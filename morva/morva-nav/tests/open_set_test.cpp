#include "morva/morva-nav/open_set.h"

#include <gtest/gtest.h>

#include <queue>
#include <vector>

#include "morva/morva-nav/tests/nav_fixtures.h"

namespace morva::nav::detail {
namespace {

struct Key {
    std::uint64_t cost, place;
    bool operator>(const Key& o) const {
        return cost != o.cost ? cost > o.cost : place > o.place;
    }
};

// Pushes and pops by a seeded plan, each pushed cost at least the last popped one plus `rise`
// (negative rises fall below it), and checks every pop against a plain heap.
void expect_heap_order(std::uint64_t seed, int rise, const char* name) {
    OpenSet open;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> reference;
    std::uint64_t s = seed;
    std::uint64_t last = 1000;
    for (int step = 0; step < 3000; ++step) {
        if (reference.empty() || testing::split_mix(s) % 3 != 0) {
            const auto spread = static_cast<std::int64_t>(testing::split_mix(s) % 40);
            const auto f = static_cast<std::uint32_t>(
                std::max<std::int64_t>(0, static_cast<std::int64_t>(last >> 32) + rise + spread));
            const auto g = static_cast<std::uint32_t>(testing::split_mix(s) % 8);
            const auto cell = static_cast<std::uint32_t>(testing::split_mix(s) % 5);
            const OpenEntry e{f, g, cell, static_cast<std::uint8_t>(testing::split_mix(s) % 2)};
            open.push(e);
            reference.push({e.cost, e.place});
            continue;
        }
        ASSERT_FALSE(open.empty()) << name;
        const OpenEntry e = open.pop();
        EXPECT_EQ(e.cost, reference.top().cost) << name << " at step " << step;
        EXPECT_EQ(e.place, reference.top().place) << name << " at step " << step;
        last = reference.top().cost;
        reference.pop();
    }
    while (!reference.empty()) {
        const OpenEntry e = open.pop();
        EXPECT_EQ(e.cost, reference.top().cost) << name;
        EXPECT_EQ(e.place, reference.top().place) << name;
        reference.pop();
    }
    EXPECT_TRUE(open.empty()) << name;
}

TEST(OpenSet, LeavesInTheHeapsOrder) {
    struct Case {
        const char* name;
        int rise;
    };
    // Rising pushes keep the radix queue; equal ones fill its lowest bucket; falling ones turn it
    // into the heap part way through.
    for (const Case& c : {Case{"rising", 1}, Case{"equal or rising", 0}, Case{"falling", -30}}) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) expect_heap_order(seed, c.rise, c.name);
    }
}

TEST(OpenSet, ClearStartsOver) {
    OpenSet open;
    open.push(OpenEntry{5, 1, 2, 0});
    (void)open.pop();
    open.push(OpenEntry{1, 0, 0, 0});  // below the last popped: now a heap
    open.clear();
    EXPECT_TRUE(open.empty());
    open.push(OpenEntry{9, 0, 3, 0});
    open.push(OpenEntry{9, 0, 1, 1});
    EXPECT_EQ(open.pop().cell(), 1u);
    EXPECT_EQ(open.pop().cell(), 3u);
    EXPECT_TRUE(open.empty());
}

}  // namespace
}  // namespace morva::nav::detail
