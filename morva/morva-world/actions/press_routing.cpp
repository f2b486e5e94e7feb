/*
 * Decides which handler owns a player's interact press and remembers the answer for the tick.
 * `walk_press_table` only asks the handlers; `current_interaction` adds the press edge, the
 * spectator check and the stored `Interact`, while `first_press_claim` leaves the stored state
 * alone. `interact_owner` evaluates the joined players even when no block asks, which keeps the
 * stored button state current: a release in a tick without an evaluation would go unnoticed, and
 * the next press would look like the old one still held.
 */
#include "morva/morva-world/actions/press_routing.h"

#include <vector>

#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"

namespace morva::world {

using blocks::kit_press_position;
using blocks::press_table_kinds;
using blocks::press_table_size;
using blocks::PressTable;

void set_press_handler(World& world, std::size_t position, PressHandler handler) {
    // The walk never looks into the table at the kit position, so a handler stored there would not
    // run.
    if (position >= press_table_size || position == kit_press_position) return;
    world.store.resource_or_insert<PressTable>().handlers[position] = std::move(handler);
}

std::optional<PressWalk> walk_press_table(const World& world, ScriptId player) {
    const PressTable* table = world.store.resource<PressTable>();
    // Runs without a table too, since the kits' handlers live in `world.kits`. When no kit claims,
    // the walk goes on to the later positions.
    for (std::size_t position = 0; position < press_table_size; ++position) {
        if (position == kit_press_position) {
            for (const auto& [name, hooks] : world.kits) {
                if (!hooks.press) continue;
                if (auto label = hooks.press(world, player))
                    return PressWalk{PressClaim{blocks::press_kind::kit, name}, std::move(*label)};
            }
            continue;
        }
        if (!table || !table->handlers[position]) continue;
        if (auto label = table->handlers[position](world, player))
            return PressWalk{PressClaim{press_table_kinds[position], {}}, std::move(*label)};
    }
    return std::nullopt;
}

std::optional<PressClaim> current_interaction(World& world, ScriptId player) {
    const auto input = control_input_of(world, player);
    const bool pressed = input && input->interact != 0;
    const auto entity = entity_by_id(world, player);
    if (!entity) return std::nullopt;
    // The stored state is written in place after its first insertion, untracked: it is nobody's
    // change to replicate or save.
    Interact* stored = world.store.get_mut_untracked<Interact>(*entity);
    // A stored none is returned as well, so a tick without a claim does not repeat the walk.
    if (stored && stored->tick == world.tick) return stored->claim;

    std::optional<PressClaim> claim;
    // With the button down in ticks 10 to 12, only tick 10 starts a press; 11 and 12 store no
    // claim.
    const bool starts = pressed && (!stored || !stored->pressed);
    if (starts && player_mode(world, player) != PlayerMode::Spectating) {
        if (auto walk = walk_press_table(world, player)) claim = std::move(walk->claim);
    }
    // `pressed` is recorded for a spectator too, so a button still held on leaving that mode
    // starts nothing until it is pressed again.
    Interact next{claim, world.tick, pressed};
    if (stored) {
        *stored = std::move(next);
    } else {
        world.store.insert(*entity, std::move(next));
    }
    return claim;
}

std::optional<std::string> first_press_claim(const World& world, ScriptId player) {
    if (player_mode(world, player) == PlayerMode::Spectating) return std::nullopt;
    auto walk = walk_press_table(world, player);
    if (!walk) return std::nullopt;
    return std::move(walk->label);
}

bool interaction_is(World& world, ScriptId player, std::string_view name) {
    const auto claim = current_interaction(world, player);
    // The kind must match as well, because claims from other positions carry an empty kit name.
    return claim && claim->kind == blocks::press_kind::kit && claim->kit == name;
}

namespace {

// The joined players the interact system walks, kept from tick to tick so that a tick makes no
// list of its own.
struct InteractScratch {
    std::vector<ScriptId> players;
};

}  // namespace

void interact_owner(World& world) {
    std::vector<ScriptId>& players = world.store.resource_or_insert<InteractScratch>().players;
    joined_player_ids_into(world, players);
    for (ScriptId player : players) current_interaction(world, player);
}

}  // namespace morva::world
