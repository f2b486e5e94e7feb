// Path requests on a 256 × 256 cell grid (128 m square) with a floor, scattered pillars and low
// walls: 100 requests between seeded random floor points, each a search and its smoothing. The
// counters give the mean and the slowest request in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "morva/morva-nav/grid.h"
#include "morva/morva-nav/paths.h"

namespace {

using namespace morva::nav;

// One fixed-seed generator feeds both the obstacles and the request ends, so a run meets the same
// course and the same requests as the run before it. The request benchmark builds the grid and
// picks its pairs ahead of the loop, then puts its own clock around each search, since the
// library's time covers a whole pass of 100. The build benchmark times only the step from boxes to
// grid.
std::uint64_t split_mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The remainder gives 100,000 even steps from 0 up to just below the range: a remainder of 25,000
// with a range of 16 gives 4.
float draw(std::uint64_t& s, float range) {
    return static_cast<float>(split_mix(s) % 100000) / 100000.0f * range;
}

std::vector<Box> obstacle_course() {
    // 127.5 m: the extent adds a border cell on each side, giving 256 × 256 cells.
    constexpr float side = 127.0f;
    std::vector<Box> boxes = {{0, -0.2f, 0, side, 0, side}};
    std::uint64_t s = 42;
    for (int i = 0; i < 600; ++i) {
        // Starting 3 short of the side keeps pillars on the floor without a clamp: below 124, plus
        // 0.5, plus less than 2, stays under 126.5.
        const float x = draw(s, side - 3), z = draw(s, side - 3);
        boxes.push_back({x, 0, z, x + 0.5f + draw(s, 2), 2.5f, z + 0.5f + draw(s, 2)});
    }
    for (int i = 0; i < 80; ++i) {
        const float x = draw(s, side), z = draw(s, side);
        const bool along_x = split_mix(s) % 2 == 0;
        const float len = 4 + draw(s, 16);
        // Walls may start anywhere, so the far ends are cut at the floor's edge: x 120 with length
        // 10 ends at 127, not 130.
        boxes.push_back({x, 0, z, std::min(along_x ? x + len : x + 0.4f, side), 1.2f,
                         std::min(along_x ? z + 0.4f : z + len, side)});
    }
    return boxes;
}

void GridPathRequests(benchmark::State& state) {
    const NavGrid grid = build_nav_grid(obstacle_course());
    std::uint64_t s = 7;
    std::vector<std::pair<Point, Point>> requests;
    // Pairs with an end that has no open cell are dropped and drawn again, so the loop ends only
    // with 100 usable pairs.
    while (requests.size() < 100) {
        const Point a = {draw(s, 127), 0.9f, draw(s, 127)};
        const Point b = {draw(s, 127), 0, draw(s, 127)};
        if (nearest_open_cell(grid, a, 0) && nearest_open_cell(grid, b, 0))
            requests.push_back({a, b});
    }
    double slowest = 0;
    double total = 0;
    std::uint64_t count = 0, found = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : requests) {
            const auto t0 = std::chrono::steady_clock::now();
            auto path = grid_path(grid, a, b);
            const auto t1 = std::chrono::steady_clock::now();
            // Stands after the second clock reading, so neither this nor freeing the path counts
            // towards the request.
            benchmark::DoNotOptimize(path);
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            slowest = std::max(slowest, us);
            total += us;
            ++count;
            found += path.has_value();
        }
    }
    state.counters["grid_w"] = static_cast<double>(grid.width());
    state.counters["mean_us"] = total / static_cast<double>(count);
    state.counters["slowest_us"] = slowest;
    state.counters["found_of_100"] = static_cast<double>(found) / static_cast<double>(count) * 100;
}
BENCHMARK(GridPathRequests)->Unit(benchmark::kMillisecond);

void BuildGrid(benchmark::State& state) {
    const std::vector<Box> boxes = obstacle_course();
    for (auto _ : state) benchmark::DoNotOptimize(build_nav_grid(boxes));
}
BENCHMARK(BuildGrid)->Unit(benchmark::kMillisecond);

}  // namespace
