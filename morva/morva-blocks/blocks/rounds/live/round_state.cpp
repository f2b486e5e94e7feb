#include "morva/morva-blocks/blocks/rounds/live/round_state.h"

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr double default_duration = 180;

void begin(world::World& world, RoundState state, std::span<const ScriptId> players) {
    for (ScriptId player : players) {
        set_contestant(world, player, false);
        mark_seen_alive(world, player, is_alive(world, player));
    }
    state.contestants_at_start = players.size();
    state.most_teams_seen = 0;
    world::emit_event(world, &RoundsContext::started, {});
    enter_phase(world, state, 0);
}

}  // namespace

RoundsContext resolve_rounds_context(world::ContextResolver& r) {
    RoundsContext c;
    c.settings = r.settings(rounds_settings_table());
    c.round = r.component("Round");
    c.contestant = r.component("Contestant");
    c.started = r.event("Started");
    c.phase = r.event("Phase");
    c.ended = r.event("Ended");
    c.waiting = r.event("Waiting");
    c.eliminated = r.event("Eliminated");
    c.is_alive = r.call_if_used("health", "isAlive");
    return c;
}

RoundsSettings read_rounds_settings(const world::World& world) {
    const RoundsContext* c = rounds_context(world);
    return c ? c->settings : rounds_settings_table().defaults();
}

RoundState read_round_state(const world::World& world) {
    const RoundState* state = world.store.resource<RoundState>();
    return state ? *state : RoundState{};
}

std::string phase_text(const world::World& world, RoundStage stage, std::uint64_t phase) {
    if (stage == RoundStage::waiting) return "waiting";
    if (stage == RoundStage::ended) return "ended";
    const RoundsContext* c = rounds_context(world);
    if (!c) return std::string();
    const auto& phases = c->settings.phases;
    return phase < phases.size() ? phases[phase] : std::string();
}

void write_round_state(world::World& world, const RoundState& state) {
    const RoundState* held = world.store.resource<RoundState>();
    if (!held || !(*held == state)) world.store.insert_resource(state);
    if (!state.round_entity) return;
    const auto kind = world::kind_of(world, &RoundsContext::round);
    if (!kind) return;
    const std::int64_t seconds =
        state.stage == RoundStage::waiting ? 0 : seconds_shown(world, state.ticks_left);
    ValueList values = {Value::string(phase_text(world, state.stage, state.phase)),
                        Value::integer(std::min<std::int64_t>(seconds, 3600))};
    const auto current = world::get_component(world, *state.round_entity, *kind);
    if (current && current->size() == values.size() &&
        std::equal(values.begin(), values.end(), current->begin(), block_values_equal)) {
        return;
    }
    (void)world::apply_world_op(
        world, world::op::SetComponent{*state.round_entity, *kind, std::move(values)});
}

bool start_round(world::World& world, std::span<const ScriptId> players) {
    const RoundState state = read_round_state(world);
    if (state.stage != RoundStage::waiting) return false;
    begin(world, state, players);
    return true;
}

void try_start_round(world::World& world, RoundState state) {
    const RoundsSettings settings = read_rounds_settings(world);
    const auto players = world::active_player_ids(world);
    if (settings.auto_start && static_cast<std::int64_t>(players.size()) >= settings.min_players) {
        begin(world, state, players);
        return;
    }
    write_round_state(world, state);
}

void enter_phase(world::World& world, RoundState state, std::uint64_t index) {
    const RoundsSettings settings = read_rounds_settings(world);
    if (index >= settings.phases.size()) {
        end_round(world, state, "time");
        return;
    }
    double length = default_duration;
    if (!settings.durations.empty()) {
        length = settings.durations[std::min<std::size_t>(index, settings.durations.size() - 1)];
    }
    state.stage = RoundStage::started;
    state.phase = index;
    state.ticks_left = countdown_ticks(world, length);
    write_round_state(world, state);
    world::emit_event(world, &RoundsContext::phase, {Value::string(settings.phases[index])});
}

void end_round(world::World& world, RoundState state, std::string reason) {
    state.stage = RoundStage::ended;
    state.ticks_left = countdown_ticks(world, read_rounds_settings(world).ended_seconds);
    write_round_state(world, state);
    world::emit_event(world, &RoundsContext::ended, {Value::string(std::move(reason))});
}

}  // namespace morva::blocks
