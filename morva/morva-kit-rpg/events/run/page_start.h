#pragma once
// Which page of an event counts for a player, which events a press, a step or an arrival
// starts, and starting a page: the running event it becomes, the player's freeze while it
// runs, closing the menu it shows, and the adventure values the save is built from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/state/kit_state.h"

namespace morva::kit_rpg {

/// The last page whose conditions all hold for the player, as (true, index); (false, 0) when
/// none holds.
std::pair<bool, std::size_t> choose_page(world::World& world, ScriptId player, std::string_view map,
                                         std::string_view event,
                                         std::span<const CompiledPage> pages);

/// (event id, page index) when the page that counts for the player has the trigger.
std::optional<std::pair<std::string, std::size_t>> event_page_for_trigger(
    world::World& world, ScriptId player, std::string_view map, std::string_view event,
    Trigger trigger);

/// Every event of the map whose counting page has the trigger, in the map's event order.
std::vector<std::pair<std::string, std::size_t>> events_with_trigger(world::World& world,
                                                                     ScriptId player,
                                                                     std::string_view map,
                                                                     Trigger trigger);

/// A running page before its first command: no menu, no wait.
RunningEvent new_running_event(std::string map, std::string event, std::uint64_t page,
                               std::vector<rpg::EventCommand> commands, bool parallel);

/// Starts the page as the player's running event (replacing any other), freezes the player
/// and emits `EventStarted`; false, changing nothing, for an unknown map, event or page or a
/// page without commands.
bool start_event_page(world::World& world, ScriptId player, std::string_view map,
                      std::string_view event, std::size_t page);

/// Takes the event's menu away and queues its close for the player; nothing without a menu.
void close_event_dialog(world::World& world, ScriptId player, RunningEvent& running);

/// A copy of the player's adventure record, or an empty one.
AdventureRecord adventure_record_copy(const world::World& world, ScriptId player);

/// [name, count] and [map, x, y] as the save stores them.
schema::Value name_count_value(std::string_view name, std::int64_t count);
schema::Value place_value(std::string_view map, std::pair<std::int32_t, std::int32_t> tile);

}  // namespace morva::kit_rpg
