/*
 * Turns the names of the world's own events into handles, queues events by handle and turns queued
 * events back into names. Player and input events have fixed names, while action names are
 * gathered at run time from the lists noted for each player. The first action names get lasting
 * ids, and once those run out further names get passing ids, which are reused when no player's
 * list holds them. Noting or forgetting a list is what changes these ids; the lookups only read
 * them.
 */
#include "morva/morva-world/blocks/world_events.h"

#include <algorithm>
#include <array>
#include <span>

namespace morva::world {
namespace {

constexpr std::string_view players_source = "players";
constexpr std::string_view input_source = "input";
constexpr std::string_view actions_source = "actions";

// The events of the players and the input, by their ids' order.
constexpr std::array<std::string_view, 3> players_event_names{"Joined", "Left", "Spectating"};
constexpr std::array<std::string_view, 1> input_event_names{"Tap"};

template <std::size_t N>
EventHandle find_in(std::uint32_t source, const std::array<std::string_view, N>& names,
                    std::string_view event) {
    // The event id is the name's position in the array, so "Spectating" among the players' events
    // gives 2. Reordering an array would change the ids. An unknown name gives the default handle,
    // which matches no event.
    const auto found = std::find(names.begin(), names.end(), event);
    if (found == names.end()) return {};
    return {source, static_cast<std::uint32_t>(found - names.begin())};
}

// The press id of a name: its lasting id, the name added when new and the limit not reached;
// else its passing id, the first free one given when it has none.
std::uint32_t action_event(ActionEvents& actions, std::string_view name) {
    // The name must not be empty, because an empty string marks a free passing slot. Lasting names
    // are only ever appended, so their ids stay the same.
    auto& names = actions.names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<std::uint32_t>(found - names.begin());
    if (names.size() < action_name_limit) {
        names.emplace_back(name);
        ++actions.changes;
        return static_cast<std::uint32_t>(names.size() - 1);
    }
    auto& passing = actions.passing;
    auto slot = std::find(passing.begin(), passing.end(), name);
    if (slot == passing.end()) {
        // A freed slot is filled before the list grows. With passing names "dash", "" and "roll",
        // a new "jump" takes slot 1 and its id is the limit plus 1.
        slot = std::find(passing.begin(), passing.end(), std::string_view());
        if (slot == passing.end()) slot = passing.insert(passing.end(), std::string());
        *slot = name;
        ++actions.changes;
    }
    return static_cast<std::uint32_t>(action_name_limit) +
           static_cast<std::uint32_t>(slot - passing.begin());
}

// Takes back each passing id that no player's list holds, nor `kept` (a list being noted).
void take_back_passing(ActionEvents& actions, std::span<const std::string> kept = {}) {
    for (std::size_t k = 0; k < actions.passing.size(); ++k) {
        if (actions.passing[k].empty()) continue;
        if (std::find(kept.begin(), kept.end(), actions.passing[k]) != kept.end()) continue;
        const auto id = static_cast<std::uint32_t>(action_name_limit + k);
        const bool held =
            std::any_of(actions.of_player.begin(), actions.of_player.end(), [&](const auto& entry) {
                return std::find(entry.second.begin(), entry.second.end(), id) !=
                       entry.second.end();
            });
        if (held) continue;
        // The slot is emptied rather than erased, since erasing it would shift the later names and
        // change ids that other players' lists still hold.
        actions.passing[k].clear();
        ++actions.changes;
    }
}

void queue(World& world, ValueList payload, EventHandle handle) {
    world.events.push_back(handle.queued(std::move(payload)));
}

}  // namespace

const std::vector<std::string>& action_names(const World& world) {
    // A shared empty list lets a const world without the resource still return a reference.
    static const ActionEvents engine_only;
    const ActionEvents* held = world.store.resource<ActionEvents>();
    return held ? held->names : engine_only.names;
}

namespace {

// The name of an action's press id; null for an id that names none now.
const std::string* action_name_of(const World& world, std::uint32_t id) {
    const auto& names = action_names(world);
    if (id < names.size()) return &names[id];
    const ActionEvents* actions = world.store.resource<ActionEvents>();
    // Ids from the count of lasting names up to the limit name nothing yet. From the limit on, the
    // rest is a passing slot, so the limit plus 2 reads slot 2, which names nothing while it is
    // empty.
    if (!actions || id < action_name_limit) return nullptr;
    const std::size_t k = id - action_name_limit;
    if (k >= actions->passing.size() || actions->passing[k].empty()) return nullptr;
    return &actions->passing[k];
}

}  // namespace

bool is_world_source(std::string_view source) {
    return source == players_source || source == input_source || source == actions_source;
}

EventHandle find_world_event(const World& world, std::string_view source, std::string_view event) {
    if (source == players_source) return find_in(players_events, players_event_names, event);
    if (source == input_source) return find_in(input_events, input_event_names, event);
    // An empty event name is refused here, as it would otherwise match a freed passing slot. The
    // lookup adds no action name, so one that no list has brought in gives the default handle.
    if (source != actions_source || event.empty()) return {};
    const auto& names = action_names(world);
    const auto found = std::find(names.begin(), names.end(), event);
    if (found != names.end())
        return {action_events, static_cast<std::uint32_t>(found - names.begin())};
    const ActionEvents* actions = world.store.resource<ActionEvents>();
    if (!actions) return {};
    const auto& passing = actions->passing;
    const auto slot = std::find(passing.begin(), passing.end(), event);
    if (slot == passing.end()) return {};
    return {action_events, static_cast<std::uint32_t>(action_name_limit) +
                               static_cast<std::uint32_t>(slot - passing.begin())};
}

// Grows whenever an id is given to a name or taken back, so a holder of ids can compare it with an
// earlier reading to learn whether to look them up again.
std::size_t action_ids_changes(const World& world) {
    const ActionEvents* actions = world.store.resource<ActionEvents>();
    return actions ? actions->changes : 0;
}

void note_player_actions(World& world, PlayerKey key, const std::vector<std::string>& ids) {
    ActionEvents& actions = world.store.resource_or_insert<ActionEvents>();
    // The ids the player's former list alone held go back first, so the new list may take them.
    actions.of_player.erase(key);
    // Names that are also in the new list are kept although no player holds them at this moment,
    // so a player who repeats a passing name keeps its id.
    take_back_passing(actions, ids);
    std::vector<std::uint32_t> events;
    events.reserve(ids.size());
    for (const std::string& id : ids)
        events.push_back(id.empty() ? BlockEvent::no_index : action_event(actions, id));
    // One entry for each given id, in the same order, with empty ids held as no_index so that
    // later positions do not shift.
    actions.of_player[key] = std::move(events);
}

void forget_player_actions(World& world, PlayerKey key) {
    // Forgetting a player does not create the resource in a world that never noted an action.
    if (ActionEvents* actions = world.store.resource_mut<ActionEvents>()) {
        actions->of_player.erase(key);
        take_back_passing(*actions);
    }
}

// Here `k` is the position in the list last noted for the player. An unknown player, a position
// past the end and an empty id all give no_index.
std::uint32_t player_action_event(const World& world, PlayerKey key, std::size_t k) {
    const ActionEvents* actions = world.store.resource<ActionEvents>();
    if (!actions) return BlockEvent::no_index;
    const auto found = actions->of_player.find(key);
    if (found == actions->of_player.end() || k >= found->second.size()) return BlockEvent::no_index;
    return found->second[k];
}

EventNames event_names(const World& world, const BlockEvent& event) {
    const std::uint32_t block = event.block_index;
    if (block < world.blocks.size()) {
        const blocks::BlockDescriptor& d = world.blocks[block].descriptor;
        // An event index outside the block's list still gives the block's name, with an empty
        // event name.
        if (event.event_index >= d.events.size()) return {d.name, {}};
        return {d.name, d.events[event.event_index].name};
    }
    if (block == players_events && event.event_index < players_event_names.size())
        return {players_source, players_event_names[event.event_index]};
    if (block == input_events && event.event_index < input_event_names.size())
        return {input_source, input_event_names[event.event_index]};
    if (block == action_events) {
        if (const std::string* name = action_name_of(world, event.event_index))
            return {actions_source, *name};
    }
    return {};
}

void emit_world_event(World& world, EventHandle handle, ValueList payload) {
    if (world.mirror) return;
    if (handle.block == players_events && handle.event < players_event_names.size()) {
        queue(world, std::move(payload), handle);
    } else if (handle.block == input_events && handle.event < input_event_names.size()) {
        queue(world, std::move(payload), handle);
    } else if (handle.block == action_events) {
        // A passing id may have been taken back since the handle was found; while its slot is
        // empty, nothing is queued.
        if (!action_name_of(world, handle.event)) return;
        queue(world, std::move(payload), handle);
    }
}

}  // namespace morva::world
