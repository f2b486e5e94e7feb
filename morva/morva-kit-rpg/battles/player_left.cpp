/*
 * Ends a leaving player's battle and then removes the player's entries from the kit state. The
 * battle goes first because its settlement needs the record and the party and writes to both.
 * `BattleEnded` is raised last, when the entries are already gone.
 */
#include "morva/morva-kit-rpg/battles/player_left.h"

#include <string>
#include <variant>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/adventure/bag_holds.h"
#include "morva/morva-kit-rpg/battles/battle_calls.h"
#include "morva/morva-kit-rpg/battles/battle_settle.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

// The outcome the player's battle ends with as the player leaves; empty without a battle.
std::string end_battle_on_leave(world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return {};
    const auto it = state->battles.find(player);
    if (it == state->battles.end()) return {};
    // The settlement has already run for this battle, so just its outcome is reported; items and
    // rewards are not handled a second time.
    if (const auto* over = std::get_if<battle_phase::Over>(&it->second.phase)) {
        return over->end.outcome;
    }
    if (it->second.battle.outcome) return settle_battle(world, player, SettleFor::Leaving);
    // A copy, because the call below gets the world for writing while the battle lives inside it.
    // Unlike a settlement, this path does not store the heroes' HP and MP, as the party is erased
    // right after.
    const rpg::Battle battle = it->second.battle;
    take_used_items(world, player, battle);
    return "fled";
}

}  // namespace

void rpg_player_left(world::World& world, world::ScriptId player) {
    // Done before the check for kit state, so it also happens in a world that has none.
    hold_bag(world, player, {});
    if (!kit_state(world)) return;
    const std::string outcome = end_battle_on_leave(world, player);
    // Fetched after the battle has ended, since ending it may itself write to the kit state.
    KitPlayerState& state = kit_state_mut(world);
    const bool had_battle = state.battles.erase(player) > 0;
    state.parties.erase(player);
    state.inn_positions.erase(player);
    state.last_outcomes.erase(player);
    state.records.erase(player);
    state.running.erase(player);
    state.parallel.erase(player);
    // Walks are kept in one shared list, not by player, so they are filtered by their owner.
    std::erase_if(state.walks, [&](const WalkOrder& walk) { return walk.owner == player; });
    if (had_battle && !outcome.empty()) {
        world::emit_event(world, &RpgContext::battle_ended,
                          blocks::RpgBattleEnded{player, std::string(outcome)});
    }
}

}  // namespace morva::kit_rpg
