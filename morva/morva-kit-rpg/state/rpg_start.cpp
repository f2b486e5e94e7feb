/*
 * Walks the joined players and sends those without a phase to the start spot; without a spot it
 * does nothing.
 */
#include "morva/morva-kit-rpg/state/rpg_start.h"

#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

void rpg_start(world::World& world) {
    const auto spot = rpg_start_spot(world);
    if (!spot) return;
    for (world::ScriptId player : world::joined_player_ids(world)) {
        // A player with a phase is left alone, so a repeated run does not pull it back to the
        // start.
        if (world::phase_of(world, player)) continue;
        const auto [joined, key] = world::is_player(world, player);
        if (!joined) continue;
        // A refused travel leaves the player where the engine put it.
        (void)run_travel(world, key, spot->map, spot->x, spot->y, spot->facing);
    }
}

}  // namespace morva::kit_rpg
