/*
 * Moves a round through its stages: waiting, started with its phases, then ended. The steps take
 * the state by value, change their copy and pass it along, so a change counts only once
 * write_round_state stores it. That function also copies the stage text and seconds onto the Round
 * entity, which keeps the two in step. A start goes through enter_phase, and an index past the
 * last phase goes on into end_round.
 */
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// In seconds; used when the durations list is empty.
constexpr double default_duration = 180;

// The players must be distinct, as their number becomes the start count for the last_player rule.
// The entity id in the state carries over from round to round.
void begin(world::World& world, RoundState state, std::span<const ScriptId> players) {
    for (ScriptId player : players) {
        set_contestant(world, player, false);
        // A player who is dead now loses any old marker, and so can't be knocked out by death
        // until seen alive.
        mark_seen_alive(world, player, is_alive(world, player));
    }
    state.contestants_at_start = players.size();
    state.most_teams_seen = 0;
    // The stored state doesn't say started yet at this event; enter_phase stores it. With no
    // phases the events are Started and then Ended.
    world::emit_event(world, &RoundsContext::started, {});
    enter_phase(world, state, 0);
}

}  // namespace

const RoundState& read_round_state(const world::World& world) {
    // The shared default lets a const world answer before the first write without storing
    // anything.
    static const RoundState waiting;
    const RoundState* state = world.store.resource<RoundState>();
    return state ? *state : waiting;
}

std::string_view phase_text(const world::World& world, RoundStage stage, std::uint64_t phase) {
    if (stage == RoundStage::waiting) return "waiting";
    if (stage == RoundStage::ended) return "ended";
    const auto& phases = read_rounds_settings(world).phases;
    if (!rounds_context(world)) return {};
    return phase < phases.size() ? std::string_view(phases[phase]) : std::string_view();
}

void active_players_into(const world::World& world, std::vector<ScriptId>& out) {
    if (world.mirror) {
        out = world::active_player_ids(world);
        return;
    }
    world::joined_player_ids_into(world, out);
    std::erase_if(out, [&](ScriptId id) { return world::is_spectator(world, id); });
}

RoundsScratch& rounds_scratch(world::World& world) {
    return world.store.resource_or_insert<RoundsScratch>();
}

void write_round_state(world::World& world, const RoundState& state) {
    const RoundState* held = world.store.resource<RoundState>();
    if (!held || !(*held == state)) world.store.insert_resource(state);
    if (!state.round_entity) return;
    const auto kind = world::kind_of(world, &RoundsContext::round);
    if (!kind) return;
    // Above an hour the count stays at 3600, so within one phase the entity isn't written again
    // until the time falls below that.
    const std::int64_t seconds = std::min<std::int64_t>(
        state.stage == RoundStage::waiting ? 0 : seconds_shown(world, state.ticks_left), 3600);
    const std::string_view text = phase_text(world, state.stage, state.phase);
    // Read in place, so that a tick that changes nothing builds no record, and a second that
    // passes in the same phase writes only the count.
    if (const ValueList* current = world::component_values(world, *state.round_entity, *kind)) {
        // The size test comes before the field reads and the single-field write; a record of
        // another size is replaced whole below.
        if (current->size() == RoundRecord::table().size() &&
            field_of(*current, &RoundRecord::state) == text) {
            if (field_of(*current, &RoundRecord::seconds_left) == seconds) return;
            (void)world::set_field(world, *state.round_entity, *kind, &RoundRecord::seconds_left,
                                   Value::integer(seconds));
            return;
        }
    }
    (void)world::set_record(world, *state.round_entity, *kind,
                            RoundRecord{std::string(text), seconds});
}

bool start_round(world::World& world, std::span<const ScriptId> players) {
    const RoundState state = read_round_state(world);
    if (state.stage != RoundStage::waiting) return false;
    begin(world, state, players);
    return true;
}

void try_start_round(world::World& world, RoundState state) {
    const RoundsSettings& settings = read_rounds_settings(world);
    std::vector<ScriptId>& players = rounds_scratch(world).players;
    active_players_into(world, players);
    if (settings.auto_start && static_cast<std::int64_t>(players.size()) >= settings.min_players) {
        begin(world, state, players);
        return;
    }
    // Needed even when nothing starts: it saves a newly spawned entity's id, or the change from
    // ended to waiting.
    write_round_state(world, state);
}

void enter_phase(world::World& world, RoundState state, std::uint64_t index) {
    const RoundsSettings& settings = read_rounds_settings(world);
    if (index >= settings.phases.size()) {
        end_round(world, state, "time");
        return;
    }
    double length = default_duration;
    if (!settings.durations.empty()) {
        // The last length repeats for later phases: durations of [60] give phases 0 and 1 both 60
        // seconds.
        length = settings.durations[std::min<std::size_t>(index, settings.durations.size() - 1)];
    }
    state.stage = RoundStage::started;
    state.phase = index;
    state.ticks_left = countdown_ticks(world, length);
    // Stored before the event, so the phase is already current when the event goes out.
    write_round_state(world, state);
    world::emit_event(world, &RoundsContext::phase, RoundPhaseBegan{settings.phases[index]});
}

// Leaves the contestant records alone, so the remaining players can still be asked for until the
// clock clears them. An ended_seconds of 0 still holds the stage for one tick.
void end_round(world::World& world, RoundState state, std::string reason) {
    state.stage = RoundStage::ended;
    state.ticks_left = countdown_ticks(world, read_rounds_settings(world).ended_seconds);
    write_round_state(world, state);
    world::emit_event(world, &RoundsContext::ended, RoundEnded{std::move(reason)});
}

}  // namespace morva::blocks
