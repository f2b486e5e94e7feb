/*
 * Gives access to the kit's per-player state, a single world resource that comes into being on
 * first write. Readers must handle a null result from kit_state, while kit_state_mut creates the
 * resource.
 */
#include "morva/morva-kit-rpg/state/kit_state.h"

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

const KitPlayerState* kit_state(const world::World& world) {
    return world.store.resource<KitPlayerState>();
}

KitPlayerState& kit_state_mut(world::World& world) {
    return world.store.resource_or_insert<KitPlayerState>();
}

void queue_battle_screen(world::World& world, ScriptId player, ScreenMessage update) {
    kit_state_mut(world).screens.emplace_back(player, std::move(update));
}

void mark_all_records_changed(world::World& world) {
    // Uses the lookup that doesn't insert: without kit state there are no records to mark.
    KitPlayerState* state = world.store.resource_mut<KitPlayerState>();
    if (!state) return;
    for (auto& [player, record] : state->records) record.changed = true;
}

// Returns a copy, so changes must be stored back. The first call builds the party from the
// configured ids, or from the database's first hero if there are none, and stores it.
rpg::Party party_of(world::World& world, ScriptId player, const rpg::RpgDatabase& db) {
    if (const KitPlayerState* state = kit_state(world)) {
        if (auto it = state->parties.find(player); it != state->parties.end()) return it->second;
    }
    const RpgSettings settings = rpg_settings(world);
    std::vector<std::string> ids = settings.start_party;
    if (ids.empty() && !db.heroes.empty()) ids.push_back(db.heroes.front().id);
    rpg::Party party;
    for (const std::string& id : ids) (void)rpg::check_recruit(party, id, db, settings.party_max);
    kit_state_mut(world).parties[player] = party;
    return party;
}

bool in_battle(const world::World& world, ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    return state && state->battles.contains(player);
}

}  // namespace morva::kit_rpg
