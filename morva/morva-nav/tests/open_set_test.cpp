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

// Pushes and pops by a seeded plan, each pushed f at least the last popped one plus `rise`
// (negative rises fall below it) and below it plus `rise` + `f_spread`, and checks every pop
// against a plain heap.
void expect_heap_order(std::uint64_t seed, int rise, int f_spread, std::uint32_t g_spread,
                       const char* name) {
    OpenSet open;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> reference;
    std::uint64_t s = seed;
    std::uint64_t last = 1000;
    for (int step = 0; step < 3000; ++step) {
        if (reference.empty() || testing::split_mix(s) % 3 != 0) {
            const auto spread = static_cast<std::int64_t>(testing::split_mix(s) % f_spread);
            const auto f = static_cast<std::uint32_t>(
                std::max<std::int64_t>(0, static_cast<std::int64_t>(last >> 32) + rise + spread));
            const auto g = static_cast<std::uint32_t>(testing::split_mix(s) % g_spread);
            const auto place = static_cast<std::uint32_t>(testing::split_mix(s) % 10);
            const OpenEntry e{f, g, place};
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
        int f_spread;
        std::uint32_t g_spread;
    };
    // Pushes within the window of f keep the buckets: rising ones, ones at the least f (put in
    // place among its sorted entries) and wide g; pushes below the least f, far above it or with
    // g above f (a wrapped sum) turn the set into the heap part way through.
    const Case cases[] = {
        {"rising", 1, 40, 8},
        {"equal or rising", 0, 40, 8},
        {"at the least f", 0, 2, 1000},
        {"falling", -30, 40, 8},
        {"far above", 0, 500, 8},
        {"g above f", 0, 40, 4000000000u},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed)
            expect_heap_order(seed, c.rise, c.f_spread, c.g_spread, c.name);
    }
}

TEST(OpenSet, ClearStartsOver) {
    OpenSet open;
    open.push(OpenEntry{5, 1, 2});
    (void)open.pop();
    open.push(OpenEntry{1, 0, 0});  // below the last popped: now a heap
    open.clear();
    EXPECT_TRUE(open.empty());
    // Back to buckets, with a least f far below the last search's.
    open.push(OpenEntry{9, 0, 3});
    open.push(OpenEntry{9, 0, 1});
    open.push(OpenEntry{11, 0, 0});
    EXPECT_EQ(open.pop().place, 1u);
    EXPECT_EQ(open.pop().place, 3u);
    open.push(OpenEntry{10, 0, 5});
    EXPECT_EQ(open.pop().place, 5u);
    EXPECT_EQ(open.pop().place, 0u);
    EXPECT_TRUE(open.empty());
}

}  // namespace
}  // namespace morva::nav::detail
