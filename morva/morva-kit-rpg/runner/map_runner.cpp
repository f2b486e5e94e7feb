/*
 * Drives the map events of the world once a tick: shared data is brought up to date first, then
 * the joined players that are no bots are handled one by one, then the walks move. For one player,
 * the tile it stands on is compared with its AdventureRecord to notice arrivals and steps; these
 * decide what is refreshed and which page may start. The running event lives in KitPlayerState and
 * is stepped after the starts. Saving comes last, after the player's other work of the tick.
 */
#include "morva/morva-kit-rpg/runner/map_runner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/adventure/autosave.h"
#include "morva/morva-kit-rpg/adventure/copy_refresh.h"
#include "morva/morva-kit-rpg/adventure/load_adventure.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/runner/parallel_runs.h"
#include "morva/morva-kit-rpg/runner/random_encounter.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/walk/scripted_walks.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit_rpg {
namespace {

// Copies are refreshed at least once in this many ticks.
constexpr std::uint32_t refresh_cadence = 15;
// The stick's push on one axis that bumps into a solid event.
constexpr float bump_push = 0.3f;

using Tile = std::pair<std::int32_t, std::int32_t>;
using PageRef = std::pair<std::string, std::size_t>;

// Null when the state or the player's record is missing. The pointer leads into the live table, so
// it is fetched again after a write that may add a record.
const AdventureRecord* record_of(const world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return nullptr;
    const auto found = state->records.find(player);
    return found == state->records.end() ? nullptr : &found->second;
}

// A new map for the player: its walks, parallel runs and entered pages go; its running
// event stays (the door whose travel brought it here goes on).
void arrive(world::World& world, world::ScriptId player, const std::string& map) {
    KitPlayerState& state = kit_state_mut(world);
    std::erase_if(state.walks, [&](const WalkOrder& walk) { return walk.owner == player; });
    state.parallel.erase(player);
    AdventureRecord& record = state.records[player];
    // Forgetting the entered pages lets the map's `enter` pages run again on every arrival.
    record.entered_pages.clear();
    record.changed = true;
    record.arrived_map = map;
}

// Writes the tile centre the player stands on; whether it is a new tile.
bool note_tile(world::World& world, world::ScriptId player, const MapTile& place) {
    // Between two tile centres nothing is noted, so a player who leaves a tile halfway and turns
    // back to it has made no new step.
    if (!place.centred) return false;
    const MapPlace here{place.map, place.x, place.y};
    const AdventureRecord* record = record_of(world, player);
    if (record && record->last_place == here) return false;
    kit_state_mut(world).records[player].last_place = here;
    return true;
}

std::optional<PageRef> touch_page(world::World& world, world::ScriptId player,
                                  const std::string& map, const std::optional<CopyOnTile>& copy) {
    if (!copy) return std::nullopt;
    return event_page_for_trigger(world, player, map, copy->event, Trigger::touch);
}

// The player's push against a solid event in front of it.
std::optional<PageRef> bump_page(world::World& world, world::ScriptId player,
                                 const MapTile& place) {
    const auto input = world::control_input_of(world, player);
    // The larger axis counts, not the stick's length: (0.25, 0.25) is no bump, while (0.3, 0) is
    // one.
    if (!input || std::max(std::fabs(input->stick.x), std::fabs(input->stick.y)) < bump_push)
        return std::nullopt;
    const Tile front = tile_towards({place.x, place.y}, facing_of(world, player));
    const auto copy = event_copy_at(world, player, front);
    // An event that is not solid can be walked onto and is found by the new-tile test instead.
    if (!copy || !copy->map_event.solid) return std::nullopt;
    return touch_page(world, player, place.map, copy);
}

// The page a press, a step or a bump starts this tick.
std::optional<PageRef> triggered_page(world::World& world, world::ScriptId player,
                                      const MapTile& place, bool new_tile) {
    // Press comes before step, and step before bump. A press with no target falls through to the
    // touch tests.
    if (world::interaction_is(world, player, "rpg")) {
        if (const auto target = press_target(world, player)) {
            // A press on a copy skips the touch tests, whether or not its page starts.
            return event_page_for_trigger(world, player, place.map, target->first, Trigger::press);
        }
    }
    if (new_tile) {
        if (auto page = touch_page(world, player, place.map,
                                   event_copy_at(world, player, {place.x, place.y})))
            return page;
    }
    return bump_page(world, player, place);
}

// Starts the first `enter` page not yet run since the player arrived; true when one started.
bool start_enter_page(world::World& world, world::ScriptId player, const std::string& map) {
    const AdventureRecord* record = record_of(world, player);
    // Copied, because the loop below writes to the record's own map while this one is searched.
    const auto entered = record ? record->entered_pages : decltype(record->entered_pages){};
    for (const auto& [event, page] : events_with_trigger(world, player, map, Trigger::enter)) {
        // Only the last page tried is kept for an event, so an event whose current page has
        // changed since then is tried again, even if it went back to an earlier page.
        if (const auto done = entered.find(event); done != entered.end() && done->second == page)
            continue;
        // Recorded even when it does not start, so a page without commands is tried once.
        kit_state_mut(world).records[player].entered_pages[event] = page;
        if (start_event_page(world, player, map, event, page)) return true;
    }
    return false;
}

void step_running_event(world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state || !state->running.contains(player)) return;
    // The event is taken out of the table for the step, so changes to the table meanwhile cannot
    // move or erase the object being stepped. It is put back only while the event has more to do.
    RunningEvent event = std::move(kit_state_mut(world).running[player]);
    kit_state_mut(world).running.erase(player);
    if (run_event_step(world, player, event)) {
        kit_state_mut(world).running.insert_or_assign(player, std::move(event));
        return;
    }
    close_event_dialog(world, player, event);
    // An ended event must release the player here, as it is no longer in the table for a later
    // tick to step. Marking the record changed makes the next tick refresh the copies.
    set_event_freeze(world, player, false);
    kit_state_mut(world).records[player].changed = true;
}

// Parallel pages do not count: only a running event or a battle keeps new pages from starting.
bool busy(const world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    return (state && state->running.contains(player)) || in_battle(world, player);
}

}  // namespace

void run_map_events(world::World& world, world::ScriptId player, const AdventureCalls& calls) {
    const auto place = player_map_tile(world, player);
    if (!place) return;
    // Until the adventure is loaded the tick ends here, so no page starts and the save at the end
    // is not reached.
    if (!load_adventure(world, player, calls)) return;

    const AdventureRecord* record = record_of(world, player);
    if (!record || record->arrived_map != place->map) arrive(world, player, place->map);
    // The tile is noted even while the player is busy, so a step made during an event or battle is
    // used up and starts nothing afterwards.
    const bool new_tile = note_tile(world, player, *place);

    // Read again, since the two calls above may have created the record or marked it changed.
    record = record_of(world, player);
    if ((record && record->changed) || world.tick % refresh_cadence == 0)
        refresh_copies(world, player);

    if (!busy(world, player)) {
        bool started = false;
        if (const auto page = triggered_page(world, player, *place, new_tile))
            started = start_event_page(world, player, place->map, page->first, page->second);
        if (!started) started = start_enter_page(world, player, place->map);
        // A step that started a page does not count towards a random battle, so the two cannot
        // both come from one step.
        if (!started && new_tile) count_encounter_step(world, player, place->map);
    }
    // Stepped after the starts, so an event entered in the running table above takes its first
    // step in this same tick.
    step_running_event(world, player);
    step_parallel_pages(world, player, place->map);
    autosave_adventure(world, player, calls);
}

void rpg_events(world::World& world, const AdventureCalls& calls) {
    refresh_rpg_database(world);
    // The index is rebuilt only when the world knows the map event kind but has no query for it
    // yet.
    if (world::kind_of(world, &RpgContext::map_event) && !map_event_query(world))
        rebuild_event_copy_index(world);
    if (!rpg_maps_loaded(world)) return;
    for (const world::ScriptId player : world::joined_player_ids(world)) {
        if (!world::is_bot(world, player)) run_map_events(world, player, calls);
    }
    // Walks move once for the whole world, after the player loop, so those queued by this tick's
    // events are included.
    if (const KitPlayerState* state = kit_state(world); state && !state->walks.empty())
        move_walks(world);
}

}  // namespace morva::kit_rpg
