#include "morva/morva-blocks/blocks/presses/live/press_act.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/presses/press_records.h"
#include "morva/morva-blocks/blocks/presses/reads/presses_context.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

using world::World;

namespace {

// What the presses system keeps between ticks, so that a tick without presses allocates
// nothing: the game's actions its entries were made from, the entries, their keys and press
// ids, and the room of the joined players and of the tick's presses.
struct PressesScratch {
    std::vector<dravo::package::ActionDef> made_from;
    std::vector<PressEntry> entries;
    std::vector<std::string> keys;
    ActionPresses actions;
    std::vector<ScriptId> players;
    std::vector<std::pair<ScriptId, std::size_t>> pressed;
};

// The player in an action press's payload.
struct PlayerPress {
    std::optional<ScriptId> player;
    static const FieldTable<PlayerPress>& table() {
        static const auto table = field_table<PlayerPress>(
            field("player", &PlayerPress::player, schema::FieldType::entity()));
        return table;
    }
};

// The press goes off: the clock drops what expired and keeps the new cooldown, and a move that
// does something pushes the player along its aim.
void accept_press(World& world, ScriptId player, std::vector<PressClockItem>& clock,
                  const PressEntry& entry, double now) {
    update_press_clock(clock, entry, now);
    set_press_clock(world, player, clock);
    if (declared_move_is_empty(entry.move)) return;
    const auto ray = world::player_aim_ray(world, player);
    const world::Vec3 aim = ray ? ray->direction : world::Vec3{0, 0, -1};
    world::apply_press_move(world, player, entry.move, aim, world.tick);
}

void interaction_moves(World& world, double now, std::vector<ScriptId>& players) {
    const auto kind = world::kind_of(world, &PressesContext::interact_move);
    if (!kind) return;
    const auto holders = world::holders_ascending(world, *kind);
    if (std::ranges::none_of(holders, [&](const world::HolderEntry& h) {
            return world::component_values(world, h.first, *kind) != nullptr;
        }))
        return;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::interaction_move) continue;
        const auto entry = interact_move_of(world, player);
        if (!entry) continue;
        std::vector<PressClockItem> clock = press_clock_of(world, player);
        if (press_cooling(clock, entry->key, now)) continue;
        accept_press(world, player, clock, *entry, now);
    }
}

void declared_actions(World& world, double now, PressesScratch& scratch) {
    // The entries are made again only when the game's actions changed.
    const world::GameActions* game = world.store.resource<world::GameActions>();
    const std::span<const dravo::package::ActionDef> actions =
        game ? std::span<const dravo::package::ActionDef>(game->actions)
             : std::span<const dravo::package::ActionDef>();
    if (!std::ranges::equal(scratch.made_from, actions)) {
        scratch.made_from.assign(actions.begin(), actions.end());
        scratch.entries = action_entries(actions);
    }
    const std::vector<PressEntry>& entries = scratch.entries;
    if (entries.empty()) return;
    // The entries' keys are the game's action ids; their presses are found by id, the ids kept
    // for the world's presses context.
    const bool same_keys = std::ranges::equal(scratch.keys, entries, {}, {}, &PressEntry::key);
    if (!same_keys) {
        scratch.keys.clear();
        for (const PressEntry& entry : entries) scratch.keys.push_back(entry.key);
        scratch.actions = ActionPresses{};
    }
    scratch.actions.refresh<PressesContext>(world, scratch.keys);
    std::vector<std::pair<ScriptId, std::size_t>>& pressed = scratch.pressed;
    pressed.clear();
    for (const BlockEvent& event : world.events) {
        const auto which = scratch.actions.pressed(event);
        if (!which) continue;
        if (const auto player = field_of(event.payload, &PlayerPress::player))
            pressed.emplace_back(*player, *which);
    }
    for (const auto& [player, at] : pressed) {
        if (!world::is_player(world, player).first) continue;
        const PressEntry* entry = &entries[at];
        std::vector<PressClockItem> clock = press_clock_of(world, player);
        const bool off_ground = is_off_ground_move(world, player);
        if (press_cooling(clock, entry->key, now)) {
            world::emit_event(world, &PressesContext::refused,
                              PressRefused{player, entry->key, "cooldown"});
        } else if (!press_when_allows(entry->when, off_ground)) {
            world::emit_event(world, &PressesContext::refused,
                              PressRefused{player, entry->key, "when"});
        } else {
            accept_press(world, player, clock, *entry, now);
            world::emit_event(world, &PressesContext::pressed, PressPressed{player, entry->key});
        }
    }
}

}  // namespace

void presses_act(World& world) {
    const double now = world::scene::world_time(world);
    PressesScratch& scratch = world.store.resource_or_insert<PressesScratch>();
    interaction_moves(world, now, scratch.players);
    declared_actions(world, now, scratch);
}

std::optional<std::string> interaction_move_label(const World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &PressesContext::interact_move);
    if (!kind) return std::nullopt;
    const auto part = world::aimed_entity_with(world, player, interaction_move_reach, *kind);
    if (!part) return std::nullopt;
    const ValueList* values = world::component_values(world, *part, *kind);
    const std::string_view text =
        values ? field_of(*values, &InteractMoveRecord::text) : std::string_view{};
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

}  // namespace morva::blocks
