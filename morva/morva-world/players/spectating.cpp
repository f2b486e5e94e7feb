/*
 * Lists players by their spectator flag and switches that flag for joined players.
 * `set_spectating` leaves storing the flag and updating the mode to `set_player_mode`, then adds
 * the respawn and the "Spectating" event. The lists start from `player_ids`, so on a mirror world
 * they work from components instead of records.
 */
#include "morva/morva-world/players/spectating.h"

#include <algorithm>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/spawning/spawning.h"

namespace morva::world {

namespace {

std::vector<ScriptId> players_where(const World& world, bool spectating) {
    std::vector<ScriptId> ids = player_ids(world);
    std::erase_if(ids, [&](ScriptId id) { return is_spectator(world, id) != spectating; });
    return ids;
}

}  // namespace

std::vector<ScriptId> player_ids(const World& world) {
    if (!world.mirror) return joined_player_ids(world);
    std::vector<ScriptId> ids;
    // Nothing is sorted here: the ascending order is that of iterating `script_ids`.
    for (const auto& [id, entity] : world.script_ids) {
        if (world.store.has<Player>(entity)) ids.push_back(id);
    }
    return ids;
}

std::vector<ScriptId> spectator_ids(const World& world) { return players_where(world, true); }

std::vector<ScriptId> active_player_ids(const World& world) { return players_where(world, false); }

bool set_spectating(World& world, ScriptId id, bool spectating) {
    if (world.mirror || !player_entry(world, id)) return false;
    // Asking for the state already held counts as success, but causes no respawn and no event.
    if (is_spectator(world, id) == spectating) return true;
    set_player_mode(world, id, spectating);
    // The flag is cleared first, so the respawn acts on a player who is no longer a spectator.
    if (!spectating) {
        respawn_player(world, id);
    }
    emit_world_event(world, players_spectating, {Value::entity(id), Value::boolean(spectating)});
    return true;
}

std::optional<Transform> transform_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
    return t ? std::optional(*t) : std::nullopt;
}

}  // namespace morva::world
