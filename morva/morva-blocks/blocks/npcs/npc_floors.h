#pragma once
// How ladders and lifts join the floors of the NPC navigation grid: the crossings the path
// search may take, where each meets the walkable floor and what it costs.

#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace morva::blocks {

/// A point (m): x, y (height), z.
using GridPoint = std::array<float, 3>;

/// The grid's walkable points inside a box (lower corner, upper corner), cells in row order.
using FloorPointsInBox = std::function<std::vector<GridPoint>(GridPoint low, GridPoint high)>;

/// A ladder's box (m).
struct LadderBox {
    GridPoint low{};
    GridPoint high{};
};

/// A lift: its id, its car's footprint (m) and its stop heights in `stops` order.
struct LiftShaft {
    std::uint32_t id = 0;
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    std::vector<float> stops;
};

/// A ladder or a lift, as the npcs block's floors step hands them over.
using Climbable = std::variant<LadderBox, LiftShaft>;

/// A crossing by ladder: the ladder's centre.
struct ByLadder {
    GridPoint centre{};
    bool operator==(const ByLadder&) const = default;
};

/// A crossing by lift: its id and the stops it leaves from and arrives at.
struct ByLift {
    std::uint32_t lift = 0;
    std::uint32_t from_stop = 0;
    std::uint32_t to_stop = 0;
    bool operator==(const ByLift&) const = default;
};

/// One crossing between floors.
struct FloorLink {
    std::variant<ByLadder, ByLift> via;
    GridPoint from{};
    GridPoint to{};
    float cost = 0;
    bool operator==(const FloorLink&) const = default;
};

/// Every crossing of every climbable, climbable by climbable: a ladder joins each pair of
/// neighbouring floor levels near it both ways; a lift joins every ordered pair of its stops
/// that have a landing outside the car.
std::vector<FloorLink> floor_links(const std::vector<Climbable>& climbables,
                                   const FloorPointsInBox& floor_points_in_box);

}  // namespace morva::blocks
