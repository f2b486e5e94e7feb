/*
 * Builds a save record from a player's live state and stores it when it is due. autosave_adventure
 * runs its refusals first (cadence, save block, running event or battle, tile centre, start spot),
 * so current_adventure and the encoding run only on a tick that may write. The record gathers the
 * map tile, party, bag, coins and the kit's own adventure record. The encoded value is then
 * compared with the stored one before the write.
 */
#include "morva/morva-kit-rpg/adventure/autosave.h"

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/adventure/bag_holds.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/adventure/facing.h"
#include "morva/morva-rpg/adventure/stored.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

constexpr std::uint64_t save_cadence = 15;

}  // namespace

std::optional<rpg::AdventureSave> current_adventure(world::World& world, world::ScriptId player,
                                                    const AdventureCalls& calls) {
    const auto tile = player_map_tile(world, player);
    if (!tile) return std::nullopt;
    rpg::AdventureSave save;
    save.save_version = rpg_settings(world).save_version;
    save.map = tile->map;
    save.tile = {tile->x, tile->y};
    save.facing = rpg::facing_of_walking(static_cast<std::uint8_t>(facing_of(world, player)))
                      .value_or(rpg::Facing::Down);
    // Stands in when the game has no database, so that party_of still gets one to read.
    static const rpg::RpgDatabase no_tables;
    const auto db = rpg_database(world);
    save.party = party_of(world, player, db ? *db : no_tables);
    if (calls.bag) save.bag = calls.bag(world, player);
    // What the bag refused at load is added back here: 3 live and 2 held of one item are saved as
    // 5.
    save.bag = bag_with_holds(std::move(save.bag), held_bag(world, player));
    if (calls.coins) save.coins = calls.coins(world, player).value_or(0);
    const AdventureRecord record = adventure_record_copy(world, player);
    save.flags.assign(record.flags.begin(), record.flags.end());
    save.vars.assign(record.vars.begin(), record.vars.end());
    for (const auto& [map, events] : record.self_switches) {
        save.self_switches.emplace_back(map, std::vector<std::string>(events.begin(), events.end()));
    }
    if (record.inn) save.inn = rpg::MapSpot{record.inn->map, {record.inn->x, record.inn->y}};
    return save;
}

void autosave_adventure(world::World& world, world::ScriptId player, const AdventureCalls& calls) {
    // Adding the id spreads the work over ticks: player 7 is due at ticks 8 and 23, player 8 at
    // ticks 7 and 22.
    if ((world.tick + player) % save_cadence != 0) return;
    if (!calls.save_on || !calls.save_on(world)) return;
    if (!calls.save_loaded || !calls.save_loaded(world, player)) return;
    if (const KitPlayerState* state = kit_state(world)) {
        // Nothing is queued for later: a player in an event or a battle simply waits for the next
        // due tick.
        if (state->running.contains(player) || state->battles.contains(player)) return;
    }
    const auto tile = player_map_tile(world, player);
    if (!tile || !tile->centred) return;
    // Without a start spot no stored adventure is ever read back: a fresh one must not
    // replace it.
    if (!rpg_start_spot(world)) return;
    const auto save = current_adventure(world, player, calls);
    if (!save || !calls.write_key) return;
    schema::Value value = rpg::encode_adventure(*save);
    const auto stored = calls.read_key ? calls.read_key(world, player, adventure_key) : std::nullopt;
    // Without read_key nothing counts as stored, so the value is written on each due tick.
    if (stored && *stored == value) return;
    (void)calls.write_key(world, player, adventure_key, std::move(value));
}

}  // namespace morva::kit_rpg
