/*
 * Turns a stored adventure into live state, and describes the running game in the form the fitting
 * needs. load_adventure is meant to be called again until it returns true: it waits while the save
 * is pending, marks the record loaded, reads the key, reconciles the result with game_layout and
 * applies it part by part. Party, flags and the loaded mark live in the kit state, while bag and
 * coins go through calls to other blocks. The adventure_loaded event is emitted last, after the
 * parts have been applied.
 */
#include "morva/morva-kit-rpg/adventure/load_adventure.h"

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/adventure/bag_holds.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/adventure/facing.h"
#include "morva/morva-rpg/adventure/flags.h"
#include "morva/morva-rpg/adventure/stored.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;

AdventureRecord& record_of(world::World& world, world::ScriptId player) {
    return kit_state_mut(world).records[player];
}

/// Clears the bag and gives each entry; what the inventory did not take is held.
void apply_bag(world::World& world, world::ScriptId player, const BagEntries& bag) {
    const Value who[] = {Value::entity(player)};
    (void)world::call_function(world, &RpgContext::inventory_clear, who);
    BagEntries refused;
    for (const auto& [item, count] : bag) {
        const Value args[] = {Value::entity(player), Value::string(item), Value::integer(count)};
        const auto answer = world::call_function(world, &RpgContext::inventory_give, args);
        std::int64_t given = 0;
        // An error, an empty answer or one that is no integer leaves given at 0, so the whole
        // count is held instead of lost.
        if (answer && *answer && (*answer)->as_int()) given = *(*answer)->as_int();
        // Keeps a strange answer within what was asked: for a count of 5, an answer of 3 holds
        // back 2, and an answer of 9 counts as 5. A negative count gives 0 here and is not held.
        given = std::clamp<std::int64_t>(given, 0, std::max<std::int64_t>(count, 0));
        if (given < count) refused.emplace_back(item, count - given);
    }
    // Called even when nothing was refused, because an empty list forgets entries held from
    // before.
    hold_bag(world, player, std::move(refused));
}

// Replaces the record's contents but leaves its loaded mark alone, so the load is not started
// again.
void apply_record(AdventureRecord& record, const rpg::AdventureSave& save) {
    record.flags.clear();
    record.flags.insert(save.flags.begin(), save.flags.end());
    record.vars.clear();
    for (const auto& [name, value] : save.vars) {
        // A zero is not kept as an entry. If a name is listed twice the last value decides, so a
        // later zero removes an earlier number.
        if (value == 0) {
            record.vars.erase(name);
        } else {
            record.vars[name] = value;
        }
    }
    record.self_switches.clear();
    for (const auto& [map, events] : save.self_switches) {
        if (events.empty()) {
            record.self_switches.erase(map);
        } else {
            record.self_switches[map] = {events.begin(), events.end()};
        }
    }
    record.inn.reset();
    if (save.inn) record.inn = MapPlace{save.inn->map, save.inn->tile.x, save.inn->tile.y};
    // The flags and numbers that pages are chosen by may now differ, so the copies are marked for
    // a refresh.
    record.changed = true;
}

}  // namespace

std::optional<rpg::AdventureStart> game_layout(const world::World& world) {
    const auto spot = rpg_start_spot(world);
    const TileMaps* maps = world_maps(world);
    if (!spot || !maps) return std::nullopt;
    rpg::AdventureStart start;
    start.start_map = spot->map;
    start.start_tile = {spot->x, spot->y};
    start.start_facing = rpg::facing_of_walking(spot->facing).value_or(rpg::Facing::Down);
    const RpgSettings settings = rpg_settings(world);
    start.start_party = settings.start_party;
    // With no start party in the settings, the database's first hero stands in; with no heroes
    // either, the party stays empty.
    if (start.start_party.empty()) {
        if (const auto db = rpg_database(world); db && !db->heroes.empty()) {
            start.start_party.push_back(db->heroes.front().id);
        }
    }
    start.save_version = settings.save_version;
    for (const PlacedMap& placed : maps->maps) start.maps.push_back(map_shape(placed.map));
    return start;
}

bool load_adventure(world::World& world, world::ScriptId player, const AdventureCalls& calls) {
    if (const KitPlayerState* state = kit_state(world)) {
        const auto it = state->records.find(player);
        if (it != state->records.end() && it->second.loaded) return true;
    }
    std::optional<rpg::AdventureSave> saved;
    if (calls.save_on && calls.save_on(world)) {
        // Returns before the loaded mark is set, so the next call tries again.
        if (calls.save_pending && calls.save_pending(world, player)) return false;
        // Set before the read, so a missing or unreadable record is not looked up again on later
        // calls.
        record_of(world, player).loaded = true;
        if (calls.save_loaded && calls.save_loaded(world, player) && calls.read_key) {
            if (const auto value = calls.read_key(world, player, adventure_key)) {
                saved = rpg::read_adventure(*value);
            }
        }
    } else {
        record_of(world, player).loaded = true;
    }
    if (!saved) return true;
    const auto layout = game_layout(world);
    if (!layout) return true;

    static const rpg::RpgDatabase no_tables;
    const auto db = rpg_database(world);
    auto [adventure, notes] =
        rpg::reconcile_adventure(std::move(*saved), db ? *db : no_tables, *layout);
    kit_state_mut(world).parties[player] = adventure.party;
    apply_bag(world, player, adventure.bag);
    if (calls.set_coins) calls.set_coins(world, player, adventure.coins);
    apply_record(record_of(world, player), adventure);
    if (const auto [joined, key] = world::is_player(world, player); joined) {
        const auto facing = rpg::facing_from_word(rpg::facing_word(adventure.facing)).value_or(0);
        (void)run_travel(world, key, adventure.map, adventure.tile.x, adventure.tile.y, facing);
    }
    blocks::RpgAdventureLoaded loaded{player, {}};
    for (const rpg::ReconcileNote& note : notes)
        loaded.notes.push_back(rpg::reconcile_note_text(note));
    world::emit_event(world, &RpgContext::adventure_loaded, loaded);
    // The player sits out this tick; the next call finds the loaded mark and returns true.
    return false;
}

}  // namespace morva::kit_rpg
