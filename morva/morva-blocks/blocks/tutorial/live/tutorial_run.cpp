/*
 * Runs players through tutorials: a player's record holds the tutorial id, a zero-based step and
 * its start time, and changes to it go through set_tutorial_state. Step conditions are met along
 * three paths, the steps system for times and equipped items, the events hook for presses, block
 * events and zones, and the menu hook, and all of them end in advance_tutorial. Done flags live in
 * a progress resource for the stay and are copied into the player's save once that is loaded, so
 * the system syncs the save before it considers the auto start.
 */
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Inserts the resource on first use, so const readers such as is_tutorial_done must cope with it
// being absent.
TutorialProgress& progress_mut(world::World& world) {
    if (TutorialProgress* p = world.store.resource_mut<TutorialProgress>()) return *p;
    world.store.insert_resource(TutorialProgress{});
    return *world.store.resource_mut<TutorialProgress>();
}

// The room the block's system and events hook need per tick, kept per world.
struct TutorialScratch {
    // Refilled at each use; keeping the vectors in the world lets their capacity be reused from
    // tick to tick.
    std::vector<ScriptId> players;
    std::vector<ScriptId> noted;
    /// The press ids of the actions tutorial steps last until.
    ActionPresses presses;
};

// The key of a tutorial's flag in the save: "intro" gives "tutorial.intro".
std::string flag_key(std::string_view id) { return fmt::format("tutorial.{}", id); }

bool save_loaded(const world::World& world, ScriptId player) {
    const SaveStore* store = save_store(world);
    return store && store->players.contains(player);
}

// Writes every done tutorial's flag the player's loaded save lacks, so a flag the store refused
// before (it leaves its notice) is written again at the next change.
void write_done_flags(world::World& world, ScriptId player) {
    if (!save_loaded(world, player)) return;
    const Value yes = Value::boolean(true);
    // A copy, so the loop does not depend on the progress resource staying put while
    // set_player_key changes the world.
    const auto done = progress_mut(world).done[player];
    for (const std::string& id : done) {
        const auto flag = player_key(world, player, flag_key(id));
        if (!flag || !block_values_equal(*flag, yes))
            (void)set_player_key(world, player, flag_key(id), yes);
    }
}

// The stay's set is updated first, so the tutorial counts as done even when the save is not loaded
// yet or refuses the flag.
void mark_tutorial_done(world::World& world, ScriptId player, const std::string& id) {
    progress_mut(world).done[player].insert(id);
    write_done_flags(world, player);
}

// The step passed here is the one-based number that listeners see, not the record's zero-based
// one.
void emit_step(world::World& world, world::EventHandle TutorialContext::*event, ScriptId player,
               const std::string& id, std::int64_t step) {
    world::emit_event(world, event, TutorialStepEvent{player, id, step});
}

void emit_end(world::World& world, world::EventHandle TutorialContext::*event, ScriptId player,
              const std::string& id) {
    world::emit_event(world, event, TutorialEnded{player, id});
}

// Whether the entity field at that place of the event's payload is the player.
bool names_player(const BlockEvent& e, std::optional<std::size_t> at, ScriptId player) {
    // A missing place, or one past the end of the payload, counts as no match; the bounds test
    // must come before the read.
    return at && *at < e.payload.size() && schema::entity_of(&e.payload[*at]) == player;
}

}  // namespace

std::optional<TutorialRecord> tutorial_state(const world::World& world, ScriptId player) {
    auto state = world::record<TutorialRecord>(world, player, &TutorialContext::tutorial);
    // An empty id is how an idle player's record looks, since clearing writes a default record
    // instead of removing the component.
    if (!state || state->id.empty()) return std::nullopt;
    return state;
}

void set_tutorial_state(world::World& world, ScriptId player,
                        const std::optional<TutorialRecord>& state) {
    const TutorialContext* c = tutorial_context(world);
    if (!c) return;
    const ValueList values = record_values(state.value_or(TutorialRecord{}));
    // Writing equal values is skipped, so clearing a player who is already idle applies no
    // operation.
    if (const ValueList* held = world::component_values(world, player, c->tutorial);
        held && held->size() == values.size() &&
        std::equal(held->begin(), held->end(), values.begin(), block_values_equal)) {
        return;
    }
    (void)world::apply_world_op(world, world::op::SetComponent{player, c->tutorial, values});
}

// A tutorial already running is replaced without an ending event or a done flag. One without steps
// is refused, as there would be no step to show or move on from.
bool start_tutorial(world::World& world, ScriptId player, std::string_view id) {
    const Tutorial* t = tutorial_by_id(world_tutorials(world), id);
    if (!t || t->steps.empty()) return false;
    set_tutorial_state(world, player, TutorialRecord{t->id, 0, world_seconds(world)});
    emit_step(world, &TutorialContext::step_started, player, t->id, 1);
    return true;
}

// With four steps and a held step of 2, this reports step 3 done, stores 3 and reports step 4
// started; called again, 3 + 1 < 4 fails and the tutorial finishes.
bool advance_tutorial(world::World& world, ScriptId player) {
    const auto state = tutorial_state(world, player);
    if (!state) return false;
    emit_step(world, &TutorialContext::step_done, player, state->id, state->step + 1);
    const Tutorial* t = tutorial_by_id(world_tutorials(world), state->id);
    // An id no longer among the world's tutorials counts as zero steps, so the next advance
    // finishes it.
    const std::int64_t count = t ? static_cast<std::int64_t>(t->steps.size()) : 0;
    if (state->step + 1 < count) {
        set_tutorial_state(world, player,
                           TutorialRecord{state->id, state->step + 1, world_seconds(world)});
        emit_step(world, &TutorialContext::step_started, player, state->id, state->step + 2);
    } else {
        // The record is cleared before the flag and the event, so whoever handles the ending finds
        // the player idle; state is a local copy and still holds the id.
        set_tutorial_state(world, player, std::nullopt);
        mark_tutorial_done(world, player, state->id);
        emit_end(world, &TutorialContext::finished, player, state->id);
    }
    return true;
}

bool skip_tutorial(world::World& world, ScriptId player) {
    const auto state = tutorial_state(world, player);
    if (!state) return false;
    set_tutorial_state(world, player, std::nullopt);
    mark_tutorial_done(world, player, state->id);
    emit_end(world, &TutorialContext::skipped, player, state->id);
    return true;
}

// The stay's own set answers first and the saved flag after it, which covers both a flag not yet
// saved and one from an earlier stay.
bool is_tutorial_done(const world::World& world, ScriptId player, std::string_view id) {
    if (const TutorialProgress* p = world.store.resource<TutorialProgress>()) {
        const auto done = p->done.find(player);
        if (done != p->done.end() && done->second.contains(id)) return true;
    }
    const auto flag = player_key(world, player, flag_key(id));
    return flag && block_values_equal(*flag, Value::boolean(true));
}

std::optional<TutorialStepCard> tutorial_card_for(const world::World& world, ScriptId player) {
    const TutorialContext* c = tutorial_context(world);
    const auto held = c ? held_tutorial(world, *c, player) : std::nullopt;
    if (!held) return std::nullopt;
    const CurrentStep now = current_step(*c, held->id, held->step);
    if (!now.step) return std::nullopt;
    TutorialStepCard card;
    card.id = now.tutorial->id;
    card.text = now.step->text;
    card.desktop = now.step->desktop;
    card.pointer = now.step->point;
    // A name that matches no live entity only drops the pointer; the card is still shown with its
    // text.
    if (card.pointer.kind == PointKind::entity) {
        card.entity = world::entity_by_name(world, card.pointer.name);
        if (!card.entity) card.pointer.kind = PointKind::none;
    }
    card.step = static_cast<std::uint64_t>(held->step) + 1;
    card.total = now.tutorial->steps.size();
    card.skippable = c->settings.skippable;
    card.dim = c->settings.dim;
    return card;
}

void tutorial_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
    const auto* pick = std::get_if<dravo::net::ui_reply::MenuPick>(&reply);
    if (!pick || !read_tutorial_settings(world).skippable || !world::is_player(world, player).first)
        return;
    const auto state = tutorial_state(world, player);
    // The reply must name the running tutorial, so a late press on the card of "intro" does not
    // skip "extra" if that has started since.
    if (state && pick->id == state->id) (void)skip_tutorial(world, player);
}

void tutorial_menu_opened(world::World& world, ScriptId player, std::string_view kind) {
    const TutorialContext* c = tutorial_context(world);
    const auto held = c ? held_tutorial(world, *c, player) : std::nullopt;
    if (!held) return;
    const TutorialStep* step = current_step(*c, held->id, held->step).step;
    if (step && step->until.kind == UntilKind::menu && step->until.name == kind)
        (void)advance_tutorial(world, player);
}

// The order per player matters: first the loaded save is synced, then the auto start is decided,
// then the held step's own conditions are tested.
void tutorial_steps_system(world::World& world) {
    const TutorialContext* c = tutorial_context(world);
    if (!c || c->tutorials.empty()) return;
    const std::string& auto_id = c->auto_id;
    const double now = world_seconds(world);
    TutorialScratch& scratch = world.store.resource_or_insert<TutorialScratch>();
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        const bool loaded = save_loaded(world, player);
        // Happens once per stay, when the save is first seen loaded. Endings from before the load
        // are written into it, and if it says the auto tutorial is done while that is running, the
        // run is dropped without an event.
        if (loaded && !progress_mut(world).synced.contains(player)) {
            write_done_flags(world, player);
            progress_mut(world).synced.insert(player);
            const auto flag = player_key(world, player, flag_key(auto_id));
            const auto running = held_tutorial(world, *c, player);
            if (flag && block_values_equal(*flag, Value::boolean(true)) && running &&
                running->id == auto_id) {
                set_tutorial_state(world, player, std::nullopt);
            }
        }
        // Decided once per stay, and held back while a save is pending so that a saved done flag
        // can prevent the start.
        if (!progress_mut(world).considered.contains(player) &&
            (loaded || !is_save_pending(world, player))) {
            progress_mut(world).considered.insert(player);
            if (tutorial_by_id(c->tutorials, auto_id) &&
                !is_tutorial_done(world, player, auto_id)) {
                (void)start_tutorial(world, player, auto_id);
            }
        }
        // Read only now, because the sync and the auto start above may have changed it.
        const auto held = held_tutorial(world, *c, player);
        if (!held) continue;
        const TutorialStep* step = current_step(*c, held->id, held->step).step;
        // A held step that no longer exists clears the record without marking the tutorial done.
        if (!step) {
            set_tutorial_state(world, player, std::nullopt);
            continue;
        }
        const double elapsed = now - held->started;
        // One chain, so a player moves on at most one step per run. A skip_after of 0 is off; one
        // of 20 on a step started at second 100 fires at 120, whatever the step's own condition.
        if (step->skip_after > 0 && step->skip_after <= elapsed) {
            (void)advance_tutorial(world, player);
        } else if (step->until.kind == UntilKind::seconds && elapsed >= step->until.seconds) {
            (void)advance_tutorial(world, player);
        } else if (step->until.kind == UntilKind::equip &&
                   equipped_item(world, player) == step->until.name) {
            (void)advance_tutorial(world, player);
        }
    }
}

void tutorial_on_events(world::World& world, std::span<const BlockEvent> events) {
    const TutorialContext* c = tutorial_context(world);
    if (!c || c->tutorials.empty()) return;
    TutorialScratch& scratch = world.store.resource_or_insert<TutorialScratch>();
    scratch.presses.refresh<TutorialContext>(world, c->action_names);
    world::joined_player_ids_into(world, scratch.players);
    scratch.noted.clear();
    for (ScriptId player : scratch.players) {
        const auto held = held_tutorial(world, *c, player);
        const CurrentStep now = held ? current_step(*c, held->id, held->step) : CurrentStep{};
        if (!now.step) continue;
        const StepUntil& until = now.step->until;
        const TutorialUntil& found = *now.until;
        std::optional<ScriptId> zone;
        // Looked up once per player, not per event; a name without a live entity leaves zone
        // empty, and then no event matches.
        if (until.kind == UntilKind::zone) zone = world::entity_by_name(world, until.name);
        // One matching event is enough and further ones add nothing, so two jumps in the same
        // batch complete one step, not two.
        const bool matched = std::any_of(events.begin(), events.end(), [&](const BlockEvent& e) {
            switch (until.kind) {
                case UntilKind::action:
                    return found.action && scratch.presses.presses(e, *found.action) &&
                           field_of(e.payload, &ActionPressed::player) == player;
                case UntilKind::event:
                    return found.event && found.event->matches(e) &&
                           names_player(e, found.event_player, player);
                case UntilKind::zone:
                    return zone && c->zone_entered && c->zone_entered->matches(e) &&
                           field_of(e.payload, &ZonePlayer::zone) == zone &&
                           field_of(e.payload, &ZonePlayer::player) == player;
                default:
                    return false;
            }
        });
        if (matched) scratch.noted.push_back(player);
    }
    // Advancing waits until all players have been matched, since it emits events and rewrites
    // records.
    for (ScriptId player : scratch.noted) (void)advance_tutorial(world, player);
}

// Forgets the stay, so a done flag survives only in the save, and the auto start is considered
// afresh if this id is seen again.
void tutorial_on_player_left(world::World& world, ScriptId player) {
    if (TutorialProgress* p = world.store.resource_mut<TutorialProgress>()) {
        p->done.erase(player);
        p->considered.erase(player);
        p->synced.erase(player);
    }
}

}  // namespace morva::blocks
