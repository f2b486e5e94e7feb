#include "morva/morva-world/core/vehicle/probes.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/world_walks.h"

namespace morva::world::vehicle {

bool touched(const TouchedSet& set, BodyHandle body) {
    return std::binary_search(set.begin(), set.end(), body);
}

Footprint vehicle_footprint(const BodyFit& fit, float yaw, float inset) {
    const float hx = fit.half_width, hy = fit.half_height, hz = fit.half_length;
    Footprint out;
    const float radius = std::max(0.95f * hx - inset, 0.01f);
    const float bottom = 0.35f - hy, top = hy + 0.2f;
    const float half_height = std::max((top - bottom) * 0.5f, 0.15f);
    const float yc = (top + bottom) * 0.5f;
    out.shape = physics::CylinderShape{half_height, radius};
    const float s = hz - 0.95f * hx;
    const Quat turn = rotation::heading_rotation(yaw);
    if (s > 0.05f) {
        const int n = std::max(1, static_cast<int>(std::ceil(2.0f * s / 3.6f)));
        for (int k = 0; k <= n; ++k) {
            const float z = static_cast<float>(k) * 2.0f * s / static_cast<float>(n) - s;
            out.centres.push_back(rotation::rotate_vector(turn, Vec3{0, yc, z}));
        }
    } else {
        out.centres.push_back(Vec3{0, yc, 0});
    }
    return out;
}

TouchedSet footprint_touches(const World& world, const BodyFit& fit, Vec3 position, float yaw,
                             float inset) {
    TouchedSet out;
    if (!world.physics) return out;
    const Footprint footprint = vehicle_footprint(fit, yaw, inset);
    BlockingWalk walk{&world, footprint.shape, position, footprint.centres};
    while (auto body = next_blocking_body(walk)) out.push_back(*body);
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<TouchedSet> footprint_contacts(const World& world, const BodyFit& fit, Vec3 position,
                                           float yaw, const TouchedSet& reference, float shrink) {
    const float w = 0.95f * fit.half_width;
    std::vector<float> levels{0.05f};
    for (float share : {0.12f, 0.2f, 0.3f, 0.45f, 0.65f, 0.85f}) {
        if (share * w > levels.back() + 0.02f) levels.push_back(share * w);
    }
    std::vector<TouchedSet> out;
    out.reserve(levels.size());
    for (float level : levels) {
        TouchedSet all = footprint_touches(world, fit, position, yaw, level - shrink);
        TouchedSet kept;
        std::ranges::set_intersection(all, reference, std::back_inserter(kept));
        out.push_back(std::move(kept));
    }
    return out;
}

bool turn_allowed(const World& world, const BodyFit& fit, Vec3 position, float yaw,
                  const TouchedSet& reference, const std::vector<TouchedSet>& earlier) {
    const std::vector<TouchedSet> now =
        footprint_contacts(world, fit, position, yaw, reference, 0.02f);
    const std::size_t n = std::min(now.size(), earlier.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (now[i].size() > earlier[i].size()) return false;
        if (!std::ranges::includes(earlier[i], now[i])) return false;
    }
    return true;
}

}  // namespace morva::world::vehicle
