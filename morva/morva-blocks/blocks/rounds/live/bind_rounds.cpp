// The rounds block's behaviour: the script calls on the stage, timers and contestants, and the
// `clock` system that spawns the `Round` entity, runs the stages and sets the players' `rounds`
// mode claims.

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

bool running(const world::World& world) {
    return read_round_state(world).stage == RoundStage::started;
}

BlockCallResult state_call(world::World& world, std::span<const Value>) {
    const RoundState& s = read_round_state(world);
    return Value::string(std::string(phase_text(world, s.stage, s.phase)));
}

BlockCallResult seconds_left_call(world::World& world, std::span<const Value>) {
    const RoundState& s = read_round_state(world);
    if (s.stage == RoundStage::waiting) return Value::integer(0);
    // Rounds up and stops at an hour: at 30 ticks a second, 61 ticks give 3 and 200000 ticks give
    // 3600.
    return Value::integer(std::min<std::int64_t>(seconds_shown(world, s.ticks_left), 3600));
}

BlockCallResult in_round_call(world::World& world, std::span<const Value>) {
    return Value::boolean(running(world));
}

BlockCallResult finish_call(world::World& world, std::span<const Value> args) {
    if (running(world)) end_round(world, read_round_state(world), arg_text(args, 0));
    return std::optional<Value>{};
}

BlockCallResult advance_call(world::World& world, std::span<const Value>) {
    if (running(world)) {
        const RoundState s = read_round_state(world);
        // Past the last phase this ends the round with the reason "time", just as the timer does.
        enter_phase(world, s, s.phase + 1);
    }
    return std::optional<Value>{};
}

// Starts with the players in play whatever auto_start and min_players say, even with none; false
// during a round and in its ended stage.
BlockCallResult start_call(world::World& world, std::span<const Value>) {
    return Value::boolean(start_round(world, world::active_player_ids(world)));
}

BlockCallResult eliminate_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // A player who joined after the start has no contestant record, and one already out can't go
    // out twice, so both get false and no event.
    if (!running(world) || contestant_status(world, *player) != ContestStatus::in) {
        return Value::boolean(false);
    }
    // Written before the end check, which counts the contestants left from these records, so the
    // round can end inside this call.
    set_contestant(world, *player, true);
    world::emit_event(world, &RoundsContext::eliminated, RoundEliminated{*player});
    (void)check_round_end(world);
    return Value::boolean(true);
}

// Still answers in the ended stage, as the contestant records stay until the return to waiting.
BlockCallResult remaining_call(world::World& world, std::span<const Value>) {
    return Value::list(entities_to_values(remaining_contestants(world)));
}

BlockCallResult set_seconds_left_call(world::World& world, std::span<const Value> args) {
    RoundState s = read_round_state(world);
    if (s.stage == RoundStage::waiting) return Value::boolean(false);
    // Works on the ended stage's wait too. A missing or non-numeric argument counts as 0, which
    // becomes one tick, so the stage moves on at the next clock run.
    s.ticks_left = countdown_ticks(world, number_of(item_at(args, 0)).value_or(0));
    write_round_state(world, s);
    return Value::boolean(true);
}

// A `Round` entity for the state when it has none (or a script destroyed it).
void keep_round_entity(world::World& world, RoundState& state) {
    if (state.round_entity && world::entity_exists(world, *state.round_entity)) return;
    const auto kind = world::kind_of(world, &RoundsContext::round);
    if (!kind) return;
    world::op::Spawn spawn;
    spawn.components.emplace_back(*kind, record_values(RoundRecord{}));
    const auto id = world::apply_world_op(world, std::move(spawn));
    // A failed spawn leaves no id, so the next clock run tries again. This changes the caller's
    // copy alone, and the stage steps must store it.
    state.round_entity = id && *id ? std::optional<ScriptId>(**id) : std::nullopt;
}

void run_started(world::World& world, RoundState state) {
    // Stored first because the end check reads the state back from the world; a newly spawned
    // entity's id would otherwise be lost.
    write_round_state(world, state);
    if (read_rounds_settings(world).out_on_death) knock_out_dead(world);
    if (check_round_end(world)) return;
    // Read again, since the end check may have raised most_teams_seen in the stored state.
    RoundState now = read_round_state(world);
    const std::uint32_t before = now.ticks_left;
    now.ticks_left = before > 0 ? before - 1 : 0;
    // The run that finds 1 left already moves on, so a phase of 30 ticks lasts 30 runs: 29 count
    // down to 1 and the 30th enters the next phase.
    if (before > 1) {
        write_round_state(world, now);
    } else {
        enter_phase(world, now, state.phase + 1);
    }
}

void run_ended(world::World& world, RoundState state) {
    const std::uint32_t before = state.ticks_left;
    state.ticks_left = before > 0 ? before - 1 : 0;
    if (before > 1) {
        write_round_state(world, state);
        return;
    }
    state.stage = RoundStage::waiting;
    // Must come before the new start below, or it would remove the records of the contestants just
    // entered.
    clear_contestants(world);
    world::emit_event(world, &RoundsContext::waiting, {});
    // Either starts the next round in this same tick or stores the waiting state, which nothing
    // above has written yet.
    try_start_round(world, state);
}

// Outside a started round the joined players are all put in Waiting mode. During one, knocked-out
// contestants spectate, while contestants still in and late joiners have the claim withdrawn.
void set_round_claims(world::World& world) {
    const bool started = running(world);
    std::vector<ScriptId>& players = rounds_scratch(world).players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        std::optional<world::PlayerMode> mode;
        if (!started) {
            mode = world::PlayerMode::Waiting;
        } else if (contestant_status(world, player) == ContestStatus::out) {
            mode = world::PlayerMode::Spectating;
        }
        set_mode_claim(world, player, "rounds", mode);
    }
}

void clock(world::World& world) {
    RoundState state = read_round_state(world);
    keep_round_entity(world, state);
    switch (state.stage) {
        case RoundStage::waiting:
            try_start_round(world, state);
            break;
        case RoundStage::started:
            run_started(world, state);
            break;
        case RoundStage::ended:
            run_ended(world, state);
            break;
    }
    // Runs last so that the claims follow the stage this tick ended in, for example when a round
    // has just started.
    set_round_claims(world);
}

}  // namespace

void bind_rounds(BlockBinder& b) {
    b.context<RoundsContext>(resolve_rounds_context);
    b.view("state", state_call);
    b.view("secondsLeft", seconds_left_call);
    b.view("inRound", in_round_call);
    b.view("finish", finish_call);
    b.view("advance", advance_call);
    b.view("start", start_call);
    b.view("eliminate", eliminate_call);
    b.view("remaining", remaining_call);
    b.view("setSecondsLeft", set_seconds_left_call);
    b.system("clock", clock);
}

}  // namespace morva::blocks
