#pragma once
// Small grids for the navigation tests: a text map of cells and seeded random worlds of boxes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-nav/grid.h"

namespace morva::nav::testing {

/// SplitMix64: the next draw of a state.
inline std::uint64_t split_mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

/// Boxes from a text map, one character a 0.5 m cell (row = z, column = x, cell (0, 0) at the
/// origin): ' ' has no floor, '.' a floor at 0, a digit d a floor at 0.1 × d m, 'B' a floor at
/// 0 under a bridge at 2.5 m.
inline std::vector<Box> map_boxes(const std::vector<std::string>& rows) {
    std::vector<Box> boxes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            const float x = static_cast<float>(c) * 0.5f;
            const float z = static_cast<float>(r) * 0.5f;
            float top = 0;
            if (ch == ' ') continue;
            if (ch >= '0' && ch <= '9') top = 0.1f * static_cast<float>(ch - '0');
            boxes.push_back({x + 0.01f, top - 0.1f, z + 0.01f, x + 0.49f, top, z + 0.49f});
            if (ch == 'B') boxes.push_back({x, 2.4f, z, x + 0.5f, 2.5f, z + 0.5f});
        }
    }
    return boxes;
}

/// The grid node of map cell (column, row) at the level of that height; the map's grid has one
/// border cell before its first column and row.
inline GridNode map_node(const NavGrid& grid, int column, int row, float height = 0) {
    const auto cell =
        static_cast<std::uint32_t>((row + 1) * static_cast<int>(grid.width()) + column + 1);
    return GridNode{cell, level_near(grid, cell, height).value_or(0)};
}

/// A seeded random world of about `size` × `size` cells: a floor with holes, bumps of several
/// heights and raised platforms.
inline std::vector<Box> random_boxes(std::uint64_t seed, int size) {
    std::uint64_t s = seed;
    auto below = [&](std::uint64_t n) { return static_cast<int>(split_mix(s) % n); };
    const float extent = static_cast<float>(size) * 0.5f;
    std::vector<Box> boxes;
    // The floor in strips, leaving holes between some of them.
    for (int i = 0; i < size; i += 1 + below(6)) {
        const float z0 = static_cast<float>(i) * 0.5f;
        const float len = 0.5f * static_cast<float>(1 + below(size));
        const float x0 = 0.5f * static_cast<float>(below(size / 2 + 1));
        boxes.push_back({x0, -0.2f, z0, x0 + len, 0, z0 + 0.5f * static_cast<float>(1 + below(6))});
    }
    const float bump_heights[] = {0.3f, 0.5f, 0.6f, 1.0f, 3.0f};
    for (int i = 0; i < size; ++i) {
        const float x = 0.5f * static_cast<float>(below(size));
        const float z = 0.5f * static_cast<float>(below(size));
        const float w = 0.5f * static_cast<float>(1 + below(4));
        boxes.push_back({x, 0, z, x + w, bump_heights[below(5)], z + w});
    }
    for (int i = 0; i < size / 8 + 1; ++i) {
        const float x = 0.5f * static_cast<float>(below(size));
        const float z = 0.5f * static_cast<float>(below(size));
        const float w = 0.5f * static_cast<float>(2 + below(12));
        const float d = 0.5f * static_cast<float>(2 + below(12));
        boxes.push_back({x, 2.3f, z, std::min(x + w, extent), 2.5f, std::min(z + d, extent)});
    }
    return boxes;
}

}  // namespace morva::nav::testing
