#include "morva/morva-blocks/blocks/rounds/live/round_state.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Settings of the rounds block.
constexpr std::size_t min_players_at = 0;
constexpr std::size_t phases_at = 1;
constexpr std::size_t durations_at = 2;
constexpr std::size_t ended_seconds_at = 3;
constexpr std::size_t auto_start_at = 4;
constexpr std::size_t end_when_at = 5;
constexpr std::size_t out_on_death_at = 6;

constexpr double default_duration = 180;

void begin(world::World& world, RoundState state, std::span<const ScriptId> players) {
    for (ScriptId player : players) {
        set_contestant(world, player, false);
        mark_seen_alive(world, player, is_alive(world, player));
    }
    state.contestants_at_start = players.size();
    state.most_teams_seen = 0;
    world::emit_block_event(world, "rounds", "Started", {});
    enter_phase(world, state, 0);
}

}  // namespace

RoundsSettings read_rounds_settings(const world::World& world) {
    const auto settings = world::block_settings(world, "rounds");
    RoundsSettings s;
    s.min_players = std::max<std::int64_t>(int_of(item_at(settings, min_players_at), 2), 1);
    s.phases = list_texts(item_at(settings, phases_at));
    if (const Value* d = item_at(settings, durations_at); d && d->as_list()) {
        for (const Value& v : *d->as_list()) {
            s.durations.push_back(number_of(&v).value_or(default_duration));
        }
    }
    s.ended_seconds = number_of(item_at(settings, ended_seconds_at)).value_or(10);
    s.auto_start = bool_of(item_at(settings, auto_start_at), true);
    const auto end = enum_of(item_at(settings, end_when_at)).value_or(0);
    s.end_when = end == 1 ? EndWhen::last_player : end == 2 ? EndWhen::last_team : EndWhen::time;
    s.out_on_death = bool_of(item_at(settings, out_on_death_at), false);
    return s;
}

RoundState read_round_state(const world::World& world) {
    const RoundState* state = world.store.resource<RoundState>();
    return state ? *state : RoundState{};
}

std::string phase_text(const world::World& world, RoundStage stage, std::uint64_t phase) {
    if (stage == RoundStage::waiting) return "waiting";
    if (stage == RoundStage::ended) return "ended";
    const auto phases = read_rounds_settings(world).phases;
    return phase < phases.size() ? phases[phase] : std::string();
}

void write_round_state(world::World& world, const RoundState& state) {
    const RoundState* held = world.store.resource<RoundState>();
    if (!held || !(*held == state)) world.store.insert_resource(state);
    if (!state.round_entity) return;
    const auto kind = world::component_by_name(world.registry, "Round");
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
    (void)world::apply_world_op(world,
                                world::op::SetComponent{*state.round_entity, *kind, std::move(values)});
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
    world::emit_block_event(world, "rounds", "Phase", {Value::string(settings.phases[index])});
}

void end_round(world::World& world, RoundState state, std::string reason) {
    state.stage = RoundStage::ended;
    state.ticks_left = countdown_ticks(world, read_rounds_settings(world).ended_seconds);
    write_round_state(world, state);
    world::emit_block_event(world, "rounds", "Ended", {Value::string(std::move(reason))});
}

}  // namespace morva::blocks
