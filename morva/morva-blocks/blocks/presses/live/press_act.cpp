#include "morva/morva-blocks/blocks/presses/live/press_act.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/presses/press_reads.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

using world::World;

namespace {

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

void interaction_moves(World& world, double now) {
    const auto kind = world::kind_of(world, &PressesContext::interact_move);
    if (!kind || world::query_ids(world, std::span(&*kind, 1)).empty()) return;
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::interaction_move) continue;
        const auto entry = interact_move_of(world, player);
        if (!entry) continue;
        std::vector<PressClockItem> clock = press_clock_of(world, player);
        if (press_cooling(clock, entry->key, now)) continue;
        accept_press(world, player, clock, *entry, now);
    }
}

void declared_actions(World& world, double now) {
    const std::vector<PressEntry> entries = action_entries(world::game_actions(world));
    if (entries.empty()) return;
    std::vector<std::pair<ScriptId, const PressEntry*>> pressed;
    for (const BlockEvent& event : world.events) {
        if (event.block != "actions") continue;
        const auto entry = std::ranges::find(entries, event.event, &PressEntry::key);
        if (entry == entries.end()) continue;
        if (const auto player = entity_of(item_at(event.payload, 0)))
            pressed.emplace_back(*player, &*entry);
    }
    for (const auto& [player, entry] : pressed) {
        if (!world::is_player(world, player).first) continue;
        std::vector<PressClockItem> clock = press_clock_of(world, player);
        const bool off_ground = is_off_ground_move(world, player);
        const Value who = Value::entity(player);
        if (press_cooling(clock, entry->key, now)) {
            world::emit_event(world, &PressesContext::refused,
                              {who, Value::string(entry->key), Value::string("cooldown")});
        } else if (!press_when_allows(entry->when, off_ground)) {
            world::emit_event(world, &PressesContext::refused,
                              {who, Value::string(entry->key), Value::string("when")});
        } else {
            accept_press(world, player, clock, *entry, now);
            world::emit_event(world, &PressesContext::pressed, {who, Value::string(entry->key)});
        }
    }
}

}  // namespace

void presses_act(World& world) {
    const double now = world::scene::world_time(world);
    interaction_moves(world, now);
    declared_actions(world, now);
}

std::optional<std::string> interaction_move_label(const World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &PressesContext::interact_move);
    if (!kind) return std::nullopt;
    const auto part = world::aimed_entity_with(world, player, interaction_move_reach, *kind);
    if (!part) return std::nullopt;
    const ValueList* values = world::component_values(world, *part, *kind);
    const std::string_view text = values ? text_of(item_at(*values, 0)) : std::string_view{};
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

}  // namespace morva::blocks
