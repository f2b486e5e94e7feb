#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr double started_bound = 1e9;

TutorialProgress& progress_mut(world::World& world) {
    if (TutorialProgress* p = world.store.resource_mut<TutorialProgress>()) return *p;
    world.store.insert_resource(TutorialProgress{});
    return *world.store.resource_mut<TutorialProgress>();
}

std::string flag_key(std::string_view id) { return fmt::format("tutorial.{}", id); }

const Tutorial* find_in(const std::vector<Tutorial>& tutorials, std::string_view id) {
    for (const Tutorial& t : tutorials) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

const TutorialContext* context(const world::World& world) {
    return world::block_context<TutorialContext>(world);
}

void emit(world::World& world, world::EventHandle TutorialContext::*event, ScriptId player,
          const std::string& id, std::optional<std::int64_t> step = std::nullopt) {
    ValueList payload{Value::entity(player), Value::string(id)};
    if (step) payload.push_back(Value::integer(*step));
    world::emit_event(world, event, std::move(payload));
}

bool save_loaded(const world::World& world, ScriptId player) {
    const SaveStore* store = save_store(world);
    return store && store->players.contains(player);
}

// Writes every done tutorial's flag the player's loaded save lacks, so a flag the store refused
// before (it leaves its notice) is written again at the next change.
void write_done_flags(world::World& world, ScriptId player) {
    if (!save_loaded(world, player)) return;
    const Value yes = Value::boolean(true);
    const auto done = progress_mut(world).done[player];
    for (const std::string& id : done) {
        const auto flag = player_key(world, player, flag_key(id));
        if (!flag || !block_values_equal(*flag, yes))
            (void)set_player_key(world, player, flag_key(id), yes);
    }
}

void mark_tutorial_done(world::World& world, ScriptId player, const std::string& id) {
    progress_mut(world).done[player].insert(id);
    write_done_flags(world, player);
}
TutorialSettings settings_of(const world::World& world) {
    const TutorialContext* c = context(world);
    return c ? c->settings : tutorial_settings_table().defaults();
}

// The current step of the player's running tutorial, when both still exist.
const TutorialStep* current_step(const std::vector<Tutorial>& tutorials, const TutorialState& s) {
    const Tutorial* t = find_in(tutorials, s.id);
    if (!t || s.step < 0 || s.step >= static_cast<std::int64_t>(t->steps.size())) return nullptr;
    return &t->steps[static_cast<std::size_t>(s.step)];
}

// The handle of the event the player's current step lasts until; none for other steps.
std::optional<world::EventHandle> until_event_of(const TutorialContext& c,
                                                 const TutorialState& s) {
    for (std::size_t t = 0; t < c.tutorials.size(); ++t) {
        if (c.tutorials[t].id != s.id) continue;
        if (s.step < 0 || static_cast<std::size_t>(s.step) >= c.until_events[t].size()) break;
        return c.until_events[t][static_cast<std::size_t>(s.step)];
    }
    return std::nullopt;
}

// The place of the action a step lasts until among the context's action names; none for a step
// that lasts until something else.
std::optional<std::size_t> until_action_of(const TutorialContext& c, const TutorialState& s) {
    for (std::size_t t = 0; t < c.tutorials.size(); ++t) {
        if (c.tutorials[t].id != s.id) continue;
        if (s.step < 0 || static_cast<std::size_t>(s.step) >= c.until_actions[t].size()) break;
        return c.until_actions[t][static_cast<std::size_t>(s.step)];
    }
    return std::nullopt;
}

// The press ids of the actions tutorial steps last until.
struct TutorialPresses {
    ActionPresses ids;
};

bool names_player(const BlockEvent& e, std::size_t at, ScriptId player) {
    return entity_of(item_at(e.payload, at)) == player;
}

// The place of an action name in the list, added at its end when new.
std::size_t action_place(std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<std::size_t>(found - names.begin());
    names.push_back(name);
    return names.size() - 1;
}

// The handle of a block's event found by its names; none when the game has no such event (the
// tutorial's load check names those).
std::optional<world::EventHandle> event_named(const world::World& world, std::string_view block,
                                              std::string_view event) {
    const world::EventHandle h = world::find_block_event(world.blocks, block, event);
    if (h.block == BlockEvent::no_index) return std::nullopt;
    return h;
}

}  // namespace

TutorialContext resolve_tutorial_context(world::ContextResolver& r) {
    TutorialContext c;
    c.settings = r.settings(tutorial_settings_table());
    c.tutorials = read_tutorials(world::block_table(r.world(), r.block(), "tutorial"),
                                 world::block_table(r.world(), r.block(), "tutorial_steps"));
    c.tutorial = r.component("Tutorial");
    c.step_started = r.event("StepStarted");
    c.step_done = r.event("StepDone");
    c.finished = r.event("Finished");
    c.skipped = r.event("Skipped");
    c.zone_entered = r.event_of("zone", "Enter");
    for (const Tutorial& t : c.tutorials) {
        std::vector<std::optional<world::EventHandle>>& steps = c.until_events.emplace_back();
        std::vector<std::optional<std::size_t>>& actions = c.until_actions.emplace_back();
        for (const TutorialStep& step : t.steps) {
            steps.push_back(step.until.kind == UntilKind::event
                                ? event_named(r.world(), step.until.block, step.until.event)
                                : std::nullopt);
            actions.push_back(step.until.kind == UntilKind::action
                                  ? std::optional(action_place(c.action_names, step.until.name))
                                  : std::nullopt);
        }
    }
    return c;
}

const std::vector<Tutorial>& world_tutorials(const world::World& world) {
    static const std::vector<Tutorial> none;
    const TutorialContext* c = context(world);
    return c ? c->tutorials : none;
}

std::optional<TutorialState> tutorial_state(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TutorialContext::tutorial);
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return std::nullopt;
    const std::string_view id = text_of(item_at(*values, 0));
    if (id.empty()) return std::nullopt;
    return TutorialState{std::string(id), std::max<std::int64_t>(int_of(item_at(*values, 1)), 0),
                         number_of(item_at(*values, 2)).value_or(0)};
}

void set_tutorial_state(world::World& world, ScriptId player,
                        const std::optional<TutorialState>& state) {
    const auto kind = world::kind_of(world, &TutorialContext::tutorial);
    if (!kind) return;
    ValueList values{Value::string(state ? state->id : std::string()),
                     Value::integer(state ? state->step : 0),
                     Value::number(state ? std::clamp(state->started, 0.0, started_bound) : 0.0)};
    if (const auto held = world::get_component(world, player, *kind); held && held->size() == 3) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i)
            same = same && block_values_equal((*held)[i], values[i]);
        if (same) return;
    }
    (void)world::apply_world_op(world, world::op::SetComponent{player, *kind, std::move(values)});
}

bool start_tutorial(world::World& world, ScriptId player, std::string_view id) {
    const std::vector<Tutorial>& tutorials = world_tutorials(world);
    const Tutorial* t = find_in(tutorials, id);
    if (!t || t->steps.empty()) return false;
    set_tutorial_state(world, player, TutorialState{t->id, 0, world_seconds(world)});
    emit(world, &TutorialContext::step_started, player, t->id, 1);
    return true;
}

bool advance_tutorial(world::World& world, ScriptId player) {
    const auto state = tutorial_state(world, player);
    if (!state) return false;
    emit(world, &TutorialContext::step_done, player, state->id, state->step + 1);
    const std::vector<Tutorial>& tutorials = world_tutorials(world);
    const Tutorial* t = find_in(tutorials, state->id);
    const std::int64_t count = t ? static_cast<std::int64_t>(t->steps.size()) : 0;
    if (state->step + 1 < count) {
        set_tutorial_state(world, player,
                           TutorialState{state->id, state->step + 1, world_seconds(world)});
        emit(world, &TutorialContext::step_started, player, state->id, state->step + 2);
    } else {
        set_tutorial_state(world, player, std::nullopt);
        mark_tutorial_done(world, player, state->id);
        emit(world, &TutorialContext::finished, player, state->id);
    }
    return true;
}

bool skip_tutorial(world::World& world, ScriptId player) {
    const auto state = tutorial_state(world, player);
    if (!state) return false;
    set_tutorial_state(world, player, std::nullopt);
    mark_tutorial_done(world, player, state->id);
    emit(world, &TutorialContext::skipped, player, state->id);
    return true;
}

bool is_tutorial_done(const world::World& world, ScriptId player, std::string_view id) {
    if (const TutorialProgress* p = world.store.resource<TutorialProgress>()) {
        const auto done = p->done.find(player);
        if (done != p->done.end() && done->second.contains(id)) return true;
    }
    const auto flag = player_key(world, player, flag_key(id));
    return flag && block_values_equal(*flag, Value::boolean(true));
}

std::optional<TutorialStepCard> tutorial_card_for(const world::World& world, ScriptId player) {
    const auto state = tutorial_state(world, player);
    if (!state) return std::nullopt;
    const std::vector<Tutorial>& tutorials = world_tutorials(world);
    const Tutorial* t = find_in(tutorials, state->id);
    const TutorialStep* step = current_step(tutorials, *state);
    if (!t || !step) return std::nullopt;
    TutorialStepCard card;
    card.id = t->id;
    card.text = step->text;
    card.desktop = step->desktop;
    card.pointer = step->point;
    if (card.pointer.kind == PointKind::entity) {
        card.entity = world::entity_by_name(world, card.pointer.name);
        if (!card.entity) card.pointer.kind = PointKind::none;
    }
    card.step = static_cast<std::uint64_t>(state->step) + 1;
    card.total = t->steps.size();
    const TutorialSettings settings = settings_of(world);
    card.skippable = settings.skippable;
    card.dim = settings.dim;
    return card;
}

void tutorial_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
    const auto* pick = std::get_if<dravo::net::ui_reply::MenuPick>(&reply);
    if (!pick || !settings_of(world).skippable || !world::is_player(world, player).first) return;
    const auto state = tutorial_state(world, player);
    if (state && pick->id == state->id) (void)skip_tutorial(world, player);
}

void tutorial_menu_opened(world::World& world, ScriptId player, std::string_view kind) {
    const auto state = tutorial_state(world, player);
    if (!state) return;
    const std::vector<Tutorial>& tutorials = world_tutorials(world);
    const TutorialStep* step = current_step(tutorials, *state);
    if (step && step->until.kind == UntilKind::menu && step->until.name == kind)
        (void)advance_tutorial(world, player);
}

void tutorial_steps_system(world::World& world) {
    const std::vector<Tutorial>& tutorials = world_tutorials(world);
    if (tutorials.empty()) return;
    const std::string auto_id = auto_tutorial(settings_of(world));
    const double now = world_seconds(world);
    for (ScriptId player : world::joined_player_ids(world)) {
        const bool loaded = save_loaded(world, player);
        if (loaded && !progress_mut(world).synced.contains(player)) {
            write_done_flags(world, player);
            progress_mut(world).synced.insert(player);
            const auto flag = player_key(world, player, flag_key(auto_id));
            const auto running = tutorial_state(world, player);
            if (flag && block_values_equal(*flag, Value::boolean(true)) && running &&
                running->id == auto_id) {
                set_tutorial_state(world, player, std::nullopt);
            }
        }
        if (!progress_mut(world).considered.contains(player) &&
            (loaded || !is_save_pending(world, player))) {
            progress_mut(world).considered.insert(player);
            if (find_in(tutorials, auto_id) && !is_tutorial_done(world, player, auto_id)) {
                (void)start_tutorial(world, player, auto_id);
            }
        }
        const auto state = tutorial_state(world, player);
        if (!state) continue;
        const TutorialStep* step = current_step(tutorials, *state);
        if (!step) {
            set_tutorial_state(world, player, std::nullopt);
            continue;
        }
        const double elapsed = now - state->started;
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
    const TutorialContext* c = context(world);
    if (!c || c->tutorials.empty()) return;
    const std::vector<Tutorial>& tutorials = c->tutorials;
    TutorialPresses& presses = world.store.resource_or_insert<TutorialPresses>();
    presses.ids.refresh<TutorialContext>(world, c->action_names);
    std::vector<ScriptId> noted;
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto state = tutorial_state(world, player);
        const TutorialStep* step = state ? current_step(tutorials, *state) : nullptr;
        if (!step) continue;
        const StepUntil& until = step->until;
        const std::optional<world::EventHandle> until_event = until_event_of(*c, *state);
        const std::optional<std::size_t> until_action = until_action_of(*c, *state);
        std::optional<ScriptId> zone;
        if (until.kind == UntilKind::zone) zone = world::entity_by_name(world, until.name);
        const bool matched = std::any_of(events.begin(), events.end(), [&](const BlockEvent& e) {
            switch (until.kind) {
                case UntilKind::action:
                    return until_action && presses.ids.presses(e, *until_action) &&
                           names_player(e, 0, player);
                case UntilKind::event:
                    return until_event && until_event->matches(e) && names_player(e, 0, player);
                case UntilKind::zone:
                    return zone && c->zone_entered && c->zone_entered->matches(e) &&
                           entity_of(item_at(e.payload, 0)) == zone && names_player(e, 1, player);
                default:
                    return false;
            }
        });
        if (matched) noted.push_back(player);
    }
    for (ScriptId player : noted) (void)advance_tutorial(world, player);
}

void tutorial_on_player_left(world::World& world, ScriptId player) {
    if (TutorialProgress* p = world.store.resource_mut<TutorialProgress>()) {
        p->done.erase(player);
        p->considered.erase(player);
        p->synced.erase(player);
    }
}

}  // namespace morva::blocks
