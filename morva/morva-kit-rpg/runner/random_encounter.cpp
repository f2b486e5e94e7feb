#include "morva/morva-kit-rpg/runner/random_encounter.h"

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-rpg/battle/encounters.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::kit_rpg {
namespace {

// The average steps between battles on the row's map; none when the map has no random battles.
std::optional<std::uint32_t> steps_between(const world::World& world,
                                           const rpg::EncounterRow& row) {
    if (row.steps != 0) return row.steps;
    const std::int64_t steps = rpg_settings(world).encounter_steps;
    if (steps <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(steps);
}

}  // namespace

void count_encounter_step(world::World& world, world::ScriptId player, std::string_view map) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return;
    const auto index = map_index_of(*maps, map);
    if (!index) return;
    const std::optional<std::string>& encounters = maps->maps[*index].map.encounters;
    if (!encounters) return;
    const auto db = rpg_database(world);
    const rpg::EncounterRow* row = encounter_row(*db, *encounters);
    if (!row) return;
    const auto steps = steps_between(world, *row);
    if (!steps) return;

    // The count is kept as the bits of a 32-bit unsigned number.
    auto n = static_cast<std::uint32_t>(kit_state_mut(world).records[player].encounter_steps_left);
    if (n == 0) {
        const double u1 = world::random_unit(world);
        const double u2 = world::random_unit(world);
        n = rpg::encounter_countdown(*steps, u1, u2);
    }
    kit_state_mut(world).records[player].encounter_steps_left = static_cast<std::int32_t>(n - 1);
    if (n != 1) return;
    const auto troop = rpg::weighted_troop(row->troops, world::random_unit(world));
    if (!troop) return;
    // A refusal ("no hero is standing", ...) leaves the player walking on.
    (void)start_battle(world, player, *troop, BattleOptions{.on_defeat = {}, .can_flee = true});
}

}  // namespace morva::kit_rpg
