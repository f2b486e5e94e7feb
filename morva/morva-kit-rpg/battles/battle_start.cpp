/*
 * Sets up a battle in two halves. The first collects what the battle needs and may refuse: the
 * player must be free, a hero must be standing and the troop must be known. The second cannot
 * refuse: it stores the record in `Picking`, freezes the player, queues the first screen and
 * raises the event. Keeping the refusals ahead of the writes means a refused start leaves no
 * record, freeze or screen.
 */
#include "morva/morva-kit-rpg/battles/battle_start.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/battles/battle_calls.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/battle_items.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/setup.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

// The player id mixed with a draw of [0, 1) spread over 64 bits (saturating at the top).
std::uint64_t battle_seed(world::World& world, world::ScriptId player) {
    // The factor is 2^64, so a draw of 0.5 becomes 9223372036854775808.
    const double spread = world::random_unit(world) * 18446744073709551616.0;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The negated test also sends NaN to 0. A spread of 2^64 does not fit the type and its cast
    // would be undefined, so it becomes the largest value.
    const std::uint64_t drawn = !(spread > 0) ? 0
                                : spread >= 18446744073709551616.0
                                    ? most
                                    : static_cast<std::uint64_t>(spread);
    return static_cast<std::uint64_t>(player) ^ drawn;
}

}  // namespace

std::expected<void, std::string> start_battle(world::World& world, world::ScriptId player,
                                              std::string_view troop,
                                              const BattleOptions& options) {
    if (in_battle(world, player)) return std::unexpected(std::string("already in a battle"));
    const std::shared_ptr<const rpg::RpgDatabase> db = rpg_database(world);
    const rpg::Party party = party_of(world, player, *db);
    if (!rpg::any_hero_standing(party)) {
        return std::unexpected(std::string("no hero is standing"));
    }
    const auto held = battle_items_held(db->items, world, player);
    auto enemies = rpg::troop_setup(*db, troop);
    if (!enemies) return std::unexpected(std::move(enemies.error()));
    std::vector<std::string> watched;
    if (const KitPlayerState* state = kit_state(world)) watched = state->watched_enemies;
    // Drawn after the last refusal, so a refused start does not use up a random number of the
    // world.
    const std::uint64_t seed = battle_seed(world, player);
    rpg::Battle battle = rpg::new_battle(rpg::hero_setup(party, *db, held), std::move(*enemies),
                                         std::move(watched), options.can_flee, seed);
    // Built before the battle is moved into the record; afterwards `battle` no longer holds its
    // contents.
    ScreenMessage open = open_screen(world, battle);
    // `in_battle` was checked above, so this normally adds a new entry. The beats start empty, and
    // the first step finds the battle in `Picking`.
    kit_state_mut(world).battles.insert_or_assign(
        player,
        PlayerBattle{
            std::move(battle), options.on_defeat, options.can_flee, {}, battle_phase::Picking{}});
    set_battle_freeze(world, player, true);
    queue_battle_screen(world, player, std::move(open));
    world::emit_event(world, &RpgContext::battle_started,
                      blocks::RpgBattleStarted{player, std::string(troop)});
    return {};
}

}  // namespace morva::kit_rpg
