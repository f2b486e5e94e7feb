/*
 * Works out which declared moves one input sets off, so that the prediction can apply them without
 * waiting for the server. `collect_action_state` builds the starting `ActionState` from the
 * player's components in the world, and `client_actions` then advances it input by input, carrying
 * cooldowns, the item bar and the current emote from one to the next. Time is counted in inputs,
 * as sequence number over tick rate, so the result does not depend on the frame's wall clock.
 * Moves are listed in a fixed order: item use, abilities, interaction, game actions, emote.
 */
#include "morva/morva-client/input/press_moves.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"
#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/reads/emotes_context.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/blocks/presses/reads/presses_context.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::client {

using blocks::DeclaredMove;
using blocks::PressEntry;
using world::ScriptId;
using world::World;

namespace {

// The values of one of a block's kinds that its context holds; null without the block or the
// component.
template <typename C>
const schema::ValueList* component(const World& world, ScriptId id, world::KindIndex C::*kind) {
    const auto found = world::kind_of(world, kind);
    return found ? world::component_values(world, id, *found) : nullptr;
}

// A press that passes its clock and its condition goes off: the clock records it and a move
// that does something is listed.
void press_entry(ActionState& state, const PressEntry& entry, double now, bool off_ground,
                 std::vector<DeclaredMove>& moves) {
    // Both refusals come before the clock is updated, so a refused press does not start a
    // cooldown. An accepted press with an empty move does start it, though it lists nothing.
    if (blocks::press_cooling(state.press_clock, entry.key, now)) return;
    if (!blocks::press_when_allows(entry.when, off_ground)) return;
    blocks::update_press_clock(state.press_clock, entry, now);
    if (!blocks::declared_move_is_empty(entry.move)) moves.push_back(entry.move);
}

// Only a step from exactly 0 to exactly 1 counts, so a button that stays down fires once.
bool newly(std::uint8_t before, std::uint8_t now) { return before == 0 && now == 1; }

bool in_vehicle(const World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    return entity && world.store.get<world::Seat>(*entity);
}

// Armed with a weapon the weapons block lists.
bool holds_weapon(const World& world, ScriptId player) {
    // Being armed is not enough: a weapon name the weapons block does not list counts as no
    // weapon.
    const auto armed = blocks::weapons::armed_of(world, player);
    return armed && blocks::weapons::weapon_by_name(world, armed->weapon).has_value();
}

// The equip choice of this input and the quick use of the equipped item on a fresh primary
// press, as the inventory block's equip clock and item use would take them.
void equip_and_use(InventoryRecord& record, const World& world, const world::ControlInput& previous,
                   const world::ControlInput& input, std::uint32_t seq,
                   std::vector<DeclaredMove>& moves) {
    const blocks::InventorySettings settings = blocks::inventory_settings_of(world);
    blocks::InventoryState& bar = record.bar;
    const auto slots = static_cast<std::int64_t>(bar.items.size());
    if (input.press.kind == static_cast<std::int32_t>(world::PressKind::Equip) &&
        settings.equip_rate > 0 && settings.player_equip) {
        // The choice is one higher than the slot number, which leaves 0 to mean no choice. Choice
        // 1 equips nothing, and choice 3 sets `equipped` to 2, which is `items[1]`.
        const auto choice = static_cast<std::int64_t>(
            world::press_load<world::press_offset::flag, std::uint8_t>(input.press));
        // The least distance in inputs between two equips: at 20 Hz and a rate of 3 per second, 20
        // / 3 is rounded up to 7. It is never below 1.
        const double gap = std::max(1.0, std::ceil(world.tick_hz / settings.equip_rate));
        // `pending` is not cleared here; the wait simply runs out once the sequence number reaches
        // `pending_seq` plus the gap.
        const bool waiting = record.pending && static_cast<double>(seq) < record.pending_seq + gap;
        // Choosing the slot already equipped changes nothing and does not restart the wait. With 5
        // slots the highest accepted choice is 6.
        if (!waiting && choice != 0 && choice - 1 != bar.equipped && choice - 1 <= slots) {
            bar.equipped = choice - 1;
            record.pending = true;
            record.pending_seq = seq;
        }
    }
    // Checked after the equip above, so an input that both equips and presses primary uses the new
    // item. `ready` is a sequence number: the first input at which an item may be used again.
    if (bar.equipped < 1 || bar.equipped > slots || !newly(previous.primary, input.primary) ||
        static_cast<std::int64_t>(seq) < bar.ready) {
        return;
    }
    // A copy, because `take_from_slots` changes the bar while the name is still needed.
    const std::string item = bar.items[static_cast<std::size_t>(bar.equipped - 1)];
    if (item.empty()) return;
    const dravo::package::ItemDef def = world::item_info(world, item);
    // The item's own cooldown is divided by 1000 to get seconds, while the block's setting is
    // taken as seconds already. An item value of 1500 at 20 Hz makes 30 inputs, so a use at 100
    // allows the next at 130.
    const double cooldown = def.cooldown ? *def.cooldown / 1000.0 : settings.cooldown;
    // The cooldown starts for whatever item is in the slot, even one that is not consumed and has
    // no move. A negative cooldown counts as 0.
    bar.ready = static_cast<std::int64_t>(seq) +
                std::max<std::int64_t>(std::llround(world.tick_hz * cooldown), 0);
    const blocks::ItemUseInfo use = blocks::item_use_info(def);
    if (use.consume) blocks::take_from_slots(bar, item, 1);
    if (!blocks::declared_move_is_empty(use.move)) moves.push_back(use.move);
}

// Wheel positions start at 1; position 0 and positions past the end of the wheel are ignored. A
// refused pick leaves the state as it was, up to the point where `last_emote` is set.
void pick_emote(ActionState& state, const World& world, ScriptId player, std::uint8_t position,
                double now, std::vector<DeclaredMove>& moves) {
    const blocks::EmotesContext* emotes = blocks::emotes_context(world);
    if (!emotes || position == 0) return;
    const std::vector<std::string>& wheel = emotes->settings.wheel;
    if (position > wheel.size()) return;
    const std::string& id = wheel[position - 1];
    if (world::player_mode(world, player) == world::PlayerMode::Spectating ||
        in_vehicle(world, player)) {
        return;
    }
    // `in_combat` lets an armed or lately hurt player emote.
    if (!emotes->settings.in_combat) {
        if (holds_weapon(world, player)) return;
        if (const auto* gesture = component(world, player, &blocks::EffectsContext::gesture)) {
            // A player hurt at 10.0 s is refused at 12.5 s and may emote again from 13.0 s. A
            // missing or zero time counts as never hurt.
            const schema::Value* hurt = blocks::item_at(*gesture, 2);
            if (hurt && hurt->as_float() && *hurt->as_float() > 0 && now - *hurt->as_float() < 3)
                return;
        }
    }
    if (state.last_emote && now - *state.last_emote < 1) return;
    // Set before the clip is looked up, so a pick whose id turns out to have no clip still holds
    // back the next one for a second.
    state.last_emote = now;

    const auto& rows = emotes->animations;
    // The game's own emotes come first; a built-in clip is used only when no row has this id.
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const blocks::GameEmote& r) { return r.id == id; });
    double seconds = 0;
    bool loop = false;
    DeclaredMove move;
    if (row == rows.end()) {
        const auto clip = avatar::emote_clip(id);
        if (!clip) return;
        seconds = clip->seconds;
        loop = clip->loop;
    } else {
        seconds = row->clip.seconds;
        loop = row->clip.loop;
        if (row->move) move = *row->move;
    }
    // A one-shot clip of up to 2 seconds without a move of its own gets a hold move of its length.
    // A looping or longer one without a move plays but lists nothing, so the player stays free to
    // walk.
    const bool short_hold = !loop && seconds <= 2;
    state.playing_emote = PlayingEmote{id, now, short_hold};
    if (blocks::declared_move_is_empty(move) && short_hold) move = blocks::emote_hold_move(seconds);
    if (!blocks::declared_move_is_empty(move)) moves.push_back(std::move(move));
}

}  // namespace

// Parts the player has no component for stay empty, and `client_actions` skips them. An emote in
// progress is not restored, only the time it started, which keeps the one-second wait between
// picks.
ActionState collect_action_state(const World& world, ScriptId player) {
    ActionState state;
    state.press_clock = blocks::press_clock_of(world, player);
    if (const auto* emote = component(world, player, &blocks::EmotesContext::emote);
        emote && !blocks::text_of(blocks::item_at(*emote, 0)).empty()) {
        const schema::Value* started = blocks::item_at(*emote, 1);
        if (started && started->as_float()) state.last_emote = *started->as_float();
    }
    if (const auto* inventory = component(world, player, &blocks::InventoryContext::inventory)) {
        state.inventory = InventoryRecord{blocks::read_inventory_state(*inventory)};
    }
    if (const auto* abilities =
            component(world, player, &blocks::AbilitiesContext::abilities_kind)) {
        // Stamped with the world's current tick, so the copied state carries the time it was read
        // at.
        state.abilities =
            blocks::LocalAbilities{blocks::read_ability_state(*abilities), world.tick};
    }
    return state;
}

std::optional<std::vector<blocks::AbilityButton>> ability_moves_for(const ActionState& state,
                                                                   const World& world,
                                                                   ScriptId player, double time) {
    return blocks::ability_moves(state.abilities, world, player, time);
}

std::vector<DeclaredMove> client_actions(ActionState& state, const World& world, ScriptId player,
                                         const world::ControlInput& previous,
                                         const world::ControlInput& input, std::uint32_t seq,
                                         bool off_ground) {
    std::vector<DeclaredMove> moves;
    // Input 90 at 20 Hz is 4.5 s. A tick rate of 0 is taken as 1 to avoid dividing by zero.
    const double now = static_cast<double>(seq) / std::max<std::uint32_t>(world.tick_hz, 1);

    // The game's actions newly held this input, by their bit in the player's action list.
    std::vector<std::string> pressed;
    const std::uint32_t bits = input.held_actions & ~previous.held_actions;
    if (bits != 0) {
        const std::vector<std::string> ids = world::player_actions(world, player);
        // The bound of 32 keeps the shift within the width of the bit field. Entries without an id
        // are passed over but still take up their bit.
        for (std::size_t i = 0; i < ids.size() && i < 32; ++i) {
            if ((bits >> i) & 1u && !ids[i].empty()) pressed.push_back(ids[i]);
        }
    }

    if (state.inventory) equip_and_use(*state.inventory, world, previous, input, seq, moves);

    if (!pressed.empty() && state.abilities) {
        if (const blocks::AbilitiesContext* abilities = blocks::abilities_context(world)) {
            // All ids pressed in this input are passed at once, and the call gets the stored
            // ability state itself, so what it changes there carries over to the next input.
            const std::vector<DeclaredMove> cast = blocks::ability_actions(
                *state.abilities, abilities->settings, abilities->abilities,
                blocks::caster_facts(world, player, now), pressed, seq, world.tick_hz);
            moves.insert(moves.end(), cast.begin(), cast.end());
        }
    }

    // A new interact press walks the press table as the server routes it; an interaction
    // move's claim adds the aimed part's move.
    if (newly(previous.interact, input.interact) &&
        world::player_mode(world, player) != world::PlayerMode::Spectating) {
        const auto walk = world::walk_press_table(world, player);
        // If something else claims the press, the interaction move is not predicted, even when the
        // player aims at a part that has one.
        if (walk && walk->claim.kind == blocks::press_kind::interaction_move) {
            if (const auto entry = blocks::interact_move_of(world, player))
                press_entry(state, *entry, now, off_ground, moves);
        }
    }

    if (!pressed.empty()) {
        // An id already offered to the abilities is looked up here as well, so one press can set
        // off both an ability and a game action.
        for (const PressEntry& entry : blocks::action_entries(world::game_actions(world))) {
            if (std::find(pressed.begin(), pressed.end(), entry.key) != pressed.end())
                press_entry(state, entry, now, off_ground, moves);
        }
    }

    // Runs before the new pick below, so an emote chosen while walking is not ended by the same
    // input; the next input with the stick past 0.1 or a jump can end it.
    if (state.playing_emote && !state.playing_emote->free &&
        (input.jump != 0 || std::fabs(input.stick.x) > 0.1f || std::fabs(input.stick.y) > 0.1f)) {
        state.playing_emote.reset();
    }

    if (input.press.kind == static_cast<std::int32_t>(world::PressKind::Emote)) {
        pick_emote(state, world, player,
                   world::press_load<world::press_offset::flag, std::uint8_t>(input.press), now,
                   moves);
    }
    return moves;
}

}  // namespace morva::client
