// The per-tick step.

#include "dravo/dravo-script/host/step.h"

#include <algorithm>

#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/host/systems.h"
#include "dravo/dravo-script/values/conversions.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

using morva::blocks::BlockEvent;
using morva::world::ScriptId;

// Advances the scripts by one tick and gathers what they produced. Incoming block events are
// matched to handlers and waiting callbacks and become tasks due in the current tick; the scripts
// then run with the world lent to them, and their errors, log lines, messages and UI notices are
// moved into the result. The order matters: the tick and the event handles must be current before
// delivery, and the data of players who left is dropped only after the scripts ran.
bool runs(const ScriptHost& host, std::size_t script) {
    return script < host.scripts.size() && !host.scripts[script].paused;
}

void refresh(ScriptHost& host, const morva::world::World& world) {
    ScriptState& state = *host.state;
    state.tick = world.tick;
    state.tick_hz = world.tick_hz;
    for (LoadedScript& script : host.scripts) {
        // The budget is reset once per tick. A script whose `cpu_tick` already equals this tick
        // keeps the time it has used, so refreshing again in the same tick grants nothing extra.
        if (script.cpu_tick == state.tick) continue;
        script.cpu_tick = state.tick;
        script.cpu_used = std::chrono::nanoseconds{0};
    }
    record_joined_names(state.sessions, world);
    charge_kept_memory(state, world);
}

// Finds the event of each handler (a block's, or one the world raises itself) and of each
// waiting call, once per handler or call and block list, and an action handler's again when
// the world's action ids have changed.
void resolve_handler_events(ScriptState& state, const morva::world::World& world) {
    // The address of the first block stands for the whole block list; it is only compared, to tell
    // whether a handle was found in this list.
    const morva::blocks::BlockConfig* blocks = world.blocks.data();
    const std::size_t actions = morva::world::action_ids_changes(world);
    for (BlockHandler& handler : state.block_handlers) {
        const bool met = handler.world_source && handler.resolved_in == blocks;
        // A block's event stays resolved while the list is the same; an event of the world's own
        // sources also needs an unchanged action count. A handler that never met a world has no
        // `world_source` and so always goes on.
        if (met && (!*handler.world_source || handler.resolved_actions == actions)) continue;
        // Must be set before the lookup below, which reads it to choose between the world's events
        // and the blocks'.
        if (!met) handler.world_source = morva::world::is_world_source(handler.source);
        handler.resolved_in = blocks;
        handler.resolved_actions = actions;
        handler.handle =
            *handler.world_source
                ? morva::world::find_world_event(world, handler.source, handler.event)
                : morva::world::find_block_event(world.blocks, handler.source, handler.event);
    }
    for (WaitingAnswer& waiting : state.waiting_answers) {
        // Calls added since the last step have not met this list yet and are resolved now; the
        // others keep their handle.
        if (waiting.resolved_in == blocks) continue;
        waiting.resolved_in = blocks;
        waiting.answered = morva::world::find_block_event(world.blocks, waiting.block, "Answered");
    }
}

bool hears(const BlockHandler& handler, const BlockEvent& event) {
    return handler.handle.matches(event);
}

// The request number of a block's answer: the event's first value when it is an Int.
std::optional<std::int64_t> answered_request(const BlockEvent& event) {
    if (event.payload.empty()) return std::nullopt;
    const std::int64_t* request = event.payload.front().as_int();
    return request ? std::optional(*request) : std::nullopt;
}

// The payload fields of the event: a block's event's from its declaration, found by its ids;
// none for the world's own events, whose values go as they are.
std::vector<morva::schema::FieldDef> payload_fields(const morva::world::World& world,
                                                    const BlockEvent& event) {
    std::vector<morva::schema::FieldDef> fields;
    // Both indexes are checked before use, and an event that lies outside the declarations yields
    // an empty list rather than a failure.
    if (event.block_index >= world.blocks.size()) return fields;
    const auto& events = world.blocks[event.block_index].descriptor.events;
    if (event.event_index >= events.size()) return fields;
    for (const auto& param : events[event.event_index].payload)
        fields.push_back({param.type, param.name, {}});
    return fields;
}

void deliver_block_event(ScriptHost& host, const morva::world::World& world,
                         const BlockEvent& event) {
    ScriptState& state = *host.state;
    // The waiting call is taken out only once the payload converted: a failed conversion
    // leaves it waiting for a later answer.
    std::optional<std::size_t> waiting_at;
    if (auto request = state.waiting_answers.empty() ? std::nullopt : answered_request(event)) {
        auto& answers = state.waiting_answers;
        auto found = std::find_if(answers.begin(), answers.end(), [&](const WaitingAnswer& a) {
            // The number alone is not enough, since two blocks may each have a request 7; the
            // event must also be the `Answered` of the block that was called.
            return a.request == *request && a.answered.matches(event);
        });
        if (found != answers.end()) {
            if (runs(host, found->script)) {
                waiting_at = static_cast<std::size_t>(found - answers.begin());
            } else {
                // The answer has come but its script is paused or gone, so the callback is
                // discarded for good; the event can still reach ordinary handlers below.
                answers.erase(found);
            }
        }
    }
    // These pointers lead into `block_handlers`, so nothing may add to or remove from that list
    // until the last loop of this function is done.
    std::vector<const BlockHandler*> handlers;
    for (const BlockHandler& handler : state.block_handlers) {
        if (hears(handler, event) && runs(host, handler.script)) handlers.push_back(&handler);
    }
    // With nobody listening, the payload is never converted.
    if (handlers.empty() && !waiting_at) return;

    std::vector<morva::schema::FieldDef> fields = payload_fields(world, event);
    std::vector<luau::Value> converted;
    // Making Lua values can raise, for example when memory runs out, so the conversion runs
    // protected and its error comes back as a result.
    auto values = luau::protected_call(*host.lua, [&](lua_State* l) {
        int count = next_field_to_lua(l, event.payload, fields);
        // The values lie on top of the stack in payload order: with a count of 3 they are read at
        // -3, -2 and -1.
        for (int i = 0; i < count; ++i) converted.push_back(luau::to_value(l, i - count));
        lua_pop(l, count);
    });
    if (!values) {
        // One failed conversion costs every handler this event; it is recorded once as the host's
        // error, not against a script.
        report_host_error(host, values.error());
        return;
    }
    if (waiting_at) {
        // Moved out before the erase, which destroys the entry; each callback is therefore
        // answered once.
        WaitingAnswer waiting = std::move(state.waiting_answers[*waiting_at]);
        state.waiting_answers.erase(state.waiting_answers.begin() +
                                    static_cast<std::ptrdiff_t>(*waiting_at));
        // The first value is the request number, which only served to find the callback: a payload
        // of 7 and "ok" calls it with "ok" alone.
        std::vector<luau::Value> rest(converted.begin() + 1, converted.end());
        // Queued ahead of the handlers below, so the callback has the lower sequence number within
        // the same due tick.
        schedule_at(state.tasks, state.tick, waiting.script,
                    CallAction{std::move(waiting.function), std::move(rest)});
    }
    std::vector<CallAction> calls;
    calls.reserve(handlers.size());
    // Each call receives its own copy of the argument list, and `calls` runs parallel to
    // `handlers`, so the next loop can pair them by index.
    for (const BlockHandler* handler : handlers) calls.push_back({handler->function, converted});
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        schedule_at(state.tasks, state.tick, handlers[i]->script, std::move(calls[i]));
    }
}

// The players of the tick's players' Left events.
std::vector<ScriptId> left_players(std::span<const BlockEvent> events) {
    std::vector<ScriptId> players;
    for (const BlockEvent& event : events) {
        if (!morva::world::players_left.matches(event) || event.payload.empty()) continue;
        const auto* entity = event.payload.front().as_entity();
        // An event whose first value is not an entity, or is an entity without an id, is passed
        // over.
        if (entity && entity->id) players.push_back(*entity->id);
    }
    return players;
}

}  // namespace

StepOutput step_scripts(ScriptHost& host, morva::world::World& world,
                        std::span<const BlockEvent> events, std::vector<InboundEvent> inbound) {
    // Comes first because delivery uses `state.tick` as the due tick; with the old value, tasks
    // would be filed under an earlier tick.
    refresh(host, world);
    // Delivery compares events with these handles, so a handler added since the last step would
    // miss this tick's events if this came later.
    resolve_handler_events(*host.state, world);
    for (const BlockEvent& event : events) deliver_block_event(host, world, event);
    std::vector<ScriptId> left = left_players(events);
    for (ScriptId player : left) forget_inbound_player(*host.state, player);
    dispatch_inbound_events(host, world, std::move(inbound));
    // Delivery above only queued the handlers; they run here, where natives such as `math.random`
    // find a lent world.
    with_world_scope(host, world, [](ScriptHost& h) { run_tasks_and_systems(h); });
    // Waits until the scripts ran, so a handler of the `Left` event can still read the player's
    // session table and name.
    for (ScriptId player : left) {
        drop_player_session(host.state->sessions, player);
        host.state->texts.records.erase(player);
    }

    StepOutput output;
    // The exchange leaves an empty list behind, so nothing is reported again by the next step.
    output.errors = std::exchange(host.errors, {});
    output.log_lines = std::exchange(host.log_lines, {});
    output.outbox = std::exchange(host.outbox, {});
    ScriptState& state = *host.state;
    // Lines the host already held come first, followed by those scripts queued in the state.
    for (std::string& line : state.log_lines) output.log_lines.push_back(std::move(line));
    // Moving the strings out leaves their elements in the vector, so it still has to be cleared.
    state.log_lines.clear();
    for (ScriptOutput& record : state.outbox) output.outbox.push_back(std::move(record));
    state.outbox.clear();
    // The panel book is stepped after the scripts and before the notices are taken, so its
    // messages leave in this same step, behind those the scripts queued. Without a book there is
    // nothing to step, and none is made.
    if (state.panel_book) {
        for (auto& sent : morva::gameui::step_panel_book(*state.panel_book,
                                                         static_cast<std::uint32_t>(state.tick))) {
            state.ui_notices.push_back(std::move(sent));
        }
    }
    output.ui = std::exchange(state.ui_notices, {});
    // Released only now that the log lines and remote messages have left the state and no longer
    // count against the scripts.
    release_queued_bytes(state);
    return output;
}

}  // namespace dravo::script
