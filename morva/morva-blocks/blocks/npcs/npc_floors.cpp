/*
 * Turns ladders and lift shafts into directed, costed links between floor points that the caller's
 * query finds around them. Each climbable is handled on its own, and its links are appended to one
 * shared list in input order. A ladder joins neighbouring levels only, while a lift joins every
 * pair of stops that has a landing. Both pick as landing the point nearest their centre in the
 * ground plane.
 */
#include "morva/morva-blocks/blocks/npcs/npc_floors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace morva::blocks {

namespace {

// A key whose integer order is the total order of 32-bit floats.
std::int32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    // Negative floats grow in magnitude as their bits grow, so flipping the lower 31 bits reverses
    // them: -2 then sorts below -1. NaNs get a fixed place too, which keeps the sort's ordering
    // valid.
    return bits < 0 ? bits ^ 0x7fffffff : bits;
}

float ground_distance_squared(const GridPoint& p, float x, float z) {
    const float dx = p[0] - x;
    const float dz = p[2] - z;
    return dx * dx + dz * dz;
}

// The point nearest to (x, z) in the ground plane; the earlier of equally near points.
template <class Points>
std::optional<GridPoint> nearest(const Points& points, float x, float z) {
    std::optional<GridPoint> best;
    float best_distance = 0;
    for (const GridPoint& p : points) {
        const float d = ground_distance_squared(p, x, z);
        if (!best || d < best_distance) {
            best = p;
            best_distance = d;
        }
    }
    return best;
}

void ladder_links(const LadderBox& ladder, const FloorPointsInBox& query,
                  std::vector<FloorLink>& out) {
    const GridPoint c = {(ladder.low[0] + ladder.high[0]) / 2, (ladder.low[1] + ladder.high[1]) / 2,
                         (ladder.low[2] + ladder.high[2]) / 2};
    std::vector<GridPoint> points =
        query({ladder.low[0] - 1.5f, ladder.low[1] - 0.5f, ladder.low[2] - 1.5f},
              {ladder.high[0] + 1.5f, ladder.high[1] + 0.5f, ladder.high[2] + 1.5f});
    // Grouping below needs ascending heights. Stability keeps the query's order among equal
    // heights, which decides ties in nearest().
    std::stable_sort(points.begin(), points.end(), [](const GridPoint& a, const GridPoint& b) {
        return total_order_key(a[1]) < total_order_key(b[1]);
    });
    struct Level {
        float height;
        GridPoint landing;
    };
    std::vector<Level> levels;
    std::vector<GridPoint> group;
    auto close_group = [&] {
        if (group.empty()) return;
        // The level's height is that of its lowest point, though the landing may lie up to 0.5
        // higher.
        levels.push_back(Level{group.front()[1], *nearest(group, c[0], c[2])});
        group.clear();
    };
    for (const GridPoint& p : points) {
        // The span is measured from the group's first point, not the previous one: heights 0, 0.4
        // and 0.8 split before 0.8. The negated test also makes a NaN height start a new group.
        if (!group.empty() && !(p[1] <= group.front()[1] + 0.5f)) close_group();
        group.push_back(p);
    }
    // The loop closes a group only when a later point starts another, so the last one is still
    // open here.
    close_group();
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        const Level& lower = levels[i];
        const Level& upper = levels[i + 1];
        // A climb of 3 costs 5.5, the same in both directions.
        const float cost = (upper.height - lower.height) * 1.5f + 1;
        out.push_back(FloorLink{ByLadder{c}, lower.landing, upper.landing, cost});
        out.push_back(FloorLink{ByLadder{c}, upper.landing, lower.landing, cost});
    }
}

void lift_links(const LiftShaft& lift, const FloorPointsInBox& query, std::vector<FloorLink>& out) {
    const float cx = (lift.x0 + lift.x1) / 2;
    const float cz = (lift.z0 + lift.z1) / 2;
    std::vector<std::optional<GridPoint>> landings;
    for (const float h : lift.stops) {
        std::vector<GridPoint> outside;
        for (const GridPoint& p : query({lift.x0 - 1.5f, h - 0.5f, lift.z0 - 1.5f},
                                        {lift.x1 + 1.5f, h + 0.5f, lift.z1 + 1.5f})) {
            // The edges count as inside the car, so a landing must lie strictly beyond them.
            const bool in_car =
                lift.x0 <= p[0] && p[0] <= lift.x1 && lift.z0 <= p[2] && p[2] <= lift.z1;
            if (!in_car) outside.push_back(p);
        }
        // A stop without a landing still takes a slot, so that indices here match those in
        // lift.stops.
        landings.push_back(nearest(outside, cx, cz));
    }
    for (std::size_t i = 0; i < landings.size(); ++i) {
        for (std::size_t j = 0; j < landings.size(); ++j) {
            if (i == j || !landings[i] || !landings[j]) continue;
            // Height comes from the landings, not the nominal stops; 3 apart costs 7.5.
            const float cost = std::fabs((*landings[i])[1] - (*landings[j])[1]) * 0.5f + 6;
            out.push_back(FloorLink{
                ByLift{lift.id, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)},
                *landings[i], *landings[j], cost});
        }
    }
}

}  // namespace

std::vector<FloorLink> floor_links(const std::vector<Climbable>& climbables,
                                   const FloorPointsInBox& floor_points_in_box) {
    std::vector<FloorLink> links;
    if (!floor_points_in_box) return links;
    for (const Climbable& climbable : climbables) {
        if (const auto* ladder = std::get_if<LadderBox>(&climbable)) {
            ladder_links(*ladder, floor_points_in_box, links);
        } else {
            lift_links(std::get<LiftShaft>(climbable), floor_points_in_box, links);
        }
    }
    return links;
}

}  // namespace morva::blocks
