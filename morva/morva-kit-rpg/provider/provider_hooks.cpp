/*
 * Answers three questions from the world's rpg settings, its placed maps and the start spot,
 * without changing the world. A missing resource has its own answer: coins may be traded without
 * the rpg context, a position has no place without maps, and fill bots may join.
 */
#include "morva/morva-kit-rpg/provider/provider_hooks.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::kit_rpg {
namespace {

// The metres between two private copies of a map beyond its height.
constexpr double copy_gap = 64;

}  // namespace

bool coins_tradeable(const world::World& world) {
    const RpgContext* rpg = rpg_context(world);
    return !rpg || rpg->settings.gold_tradeable;
}

std::optional<blocks::KitPlace> rpg_place_at(const world::World& world, schema::Vec3 position) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return std::nullopt;
    for (const PlacedMap& placed : maps->maps) {
        const double w = placed.map.width;
        const double h = placed.map.height;
        const double dx = static_cast<double>(position.x) - placed.ox;
        const double dz = static_cast<double>(position.z) - placed.oz;
        // The test is negated as a whole so that a NaN coordinate fails it too and the map is
        // skipped.
        if (!(dx >= 0 && dx <= w && dz >= 0)) continue;
        const double n = std::floor(dz / (h + copy_gap));
        // With h 20 a copy starts every 84 m: dz 100 gives n 1 and remainder 16, so copy 1, while
        // dz 80 gives n 0 and remainder 80, which lies in the gap. The bound also turns away an
        // infinite dz.
        if (!(n <= 4294967296.0) || dz - n * (h + copy_gap) > h) continue;
        const std::uint32_t copy = n >= std::numeric_limits<std::uint32_t>::max()
                                       ? std::numeric_limits<std::uint32_t>::max()
                                       : static_cast<std::uint32_t>(n);
        return blocks::KitPlace{placed.map.id, copy, !placed.map.hub, false};
    }
    return std::nullopt;
}

bool fill_bots_allowed(const world::World& world) {
    const TileMaps* maps = world_maps(world);
    if (!maps || maps->maps.empty()) return true;
    const auto spot = rpg_start_spot(world);
    if (!spot) return false;
    const auto index = map_index_of(*maps, spot->map);
    // A start map that is not among the loaded ones gives false.
    return index && maps->maps[*index].map.hub;
}

}  // namespace morva::kit_rpg
