/*
 * Tracks who is in a round and decides when too few are left. A contestant's player carries a
 * record with an out flag, and a player without the record isn't taking part. Knock-outs set the
 * flag, the list of remaining players filters on it, and the end check compares that list with
 * counts kept in the round state. The working lists are shared through the world's scratch, so a
 * step must be done with a list before another refills it.
 */
#include "morva/morva-blocks/blocks/rounds/live/contest.h"

#include <algorithm>
#include <set>
#include <string>

#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The marker of a contestant seen alive this round; the entity store's own, never scripts'.
struct SeenAlive {};

}  // namespace

void set_contestant(world::World& world, ScriptId player, bool out) {
    const auto kind = world::kind_of(world, &RoundsContext::contestant);
    if (!kind) return;
    (void)world::set_record(world, player, *kind, ContestantRecord{out});
}

ContestStatus contestant_status(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RoundsContext::contestant);
    if (!kind) return ContestStatus::none;
    const ValueList* values = world::component_values(world, player, *kind);
    if (!values) return ContestStatus::none;
    return field_of(*values, &ContestantRecord::out) ? ContestStatus::out : ContestStatus::in;
}

void mark_seen_alive(world::World& world, ScriptId player, bool on) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    if (on) {
        (void)world.store.insert(*entity, SeenAlive{});
    } else {
        (void)world.store.remove<SeenAlive>(*entity);
    }
}

bool is_alive(world::World& world, ScriptId player) {
    const Value arg = Value::entity(player);
    const auto answer = world::call_function(world, &RoundsContext::is_alive, {&arg, 1});
    // Taking a failed call as alive keeps out_on_death from emptying the round when nothing
    // answers.
    if (!answer || !*answer || !(*answer)->as_bool()) return true;
    return *(*answer)->as_bool();
}

void remaining_contestants_into(const world::World& world, std::vector<ScriptId>& out) {
    active_players_into(world, out);
    // Also drops late joiners, who have no record. A contestant who turned to spectating is
    // already gone from the list, though the record may still say in.
    std::erase_if(out,
                  [&](ScriptId id) { return contestant_status(world, id) != ContestStatus::in; });
}

std::vector<ScriptId> remaining_contestants(const world::World& world) {
    std::vector<ScriptId> in;
    remaining_contestants_into(world, in);
    return in;
}

std::size_t distinct_team_count(const world::World& world, std::span<const ScriptId> players) {
    std::set<std::string> teams;
    for (ScriptId id : players) {
        const auto team = player_team(world, id);
        // Players without a team add nothing: red, blue, blue and none give 2.
        if (team && !team->empty()) teams.insert(*team);
    }
    return teams.size();
}

void knock_out_dead(world::World& world) {
    std::vector<ScriptId>& remaining = rounds_scratch(world).remaining;
    remaining_contestants_into(world, remaining);
    // The loop walks the shared scratch list, so it must not call check_round_end, which refills
    // the same list.
    for (ScriptId player : remaining) {
        if (is_alive(world, player)) {
            mark_seen_alive(world, player, true);
            continue;
        }
        const auto entity = world::entity_by_id(world, player);
        // A player who starts the round dead isn't out until seen alive once: dead at the start,
        // back at tick 5 and dead again at tick 9 means out at tick 9.
        if (!entity || !world.store.has<SeenAlive>(*entity)) continue;
        set_contestant(world, player, true);
        world::emit_event(world, &RoundsContext::eliminated, RoundEliminated{player});
    }
}

bool check_round_end(world::World& world) {
    RoundState state = read_round_state(world);
    if (state.stage != RoundStage::started) return false;
    const EndWhen rule = read_rounds_settings(world).end_rule();
    if (rule == EndWhen::time) return false;
    RoundsScratch& scratch = rounds_scratch(world);
    std::vector<ScriptId>& remaining = scratch.remaining;
    remaining_contestants_into(world, remaining);
    switch (rule) {
        case EndWhen::time:
            return false;
        case EndWhen::last_player:
            // The second test keeps a solo round going: 1 left of 1 isn't below the start count,
            // but 0 of 1 is. With three at the start the round ends at 1 left.
            if (remaining.size() <= 1 && remaining.size() < state.contestants_at_start) {
                end_round(world, state, "last_player");
                return true;
            }
            return false;
        case EndWhen::last_team: {
            std::vector<ScriptId>& contestants = scratch.contestants;
            active_players_into(world, contestants);
            // Keeps those already out, so a team whose players have all been knocked out is still
            // counted.
            std::erase_if(contestants, [&](ScriptId id) {
                return contestant_status(world, id) == ContestStatus::none;
            });
            // The highest count so far is kept, as contestants may get a team late or leave play.
            // With red, blue and blue it is 2, and the round ends once both blues are out; with
            // all on red it stays 1 and this rule doesn't end the round.
            state.most_teams_seen = std::max<std::uint64_t>(
                state.most_teams_seen, distinct_team_count(world, contestants));
            write_round_state(world, state);
            if (state.most_teams_seen > 1 && distinct_team_count(world, remaining) < 2) {
                end_round(world, state, "last_team");
                return true;
            }
            return false;
        }
    }
    return false;
}

void clear_contestants(world::World& world) {
    const auto kind = world::kind_of(world, &RoundsContext::contestant);
    if (!kind) return;
    // The holders are listed into the world's scratch first, as the removals change the pool.
    std::vector<ScriptId>& cleared = rounds_scratch(world).cleared;
    // Finds the holders by their record and not by who is in play, so contestants who now spectate
    // lose theirs too.
    world::query_ids_into(world, std::span(&*kind, 1), cleared);
    for (ScriptId id : cleared) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{id, *kind});
        mark_seen_alive(world, id, false);
    }
}

}  // namespace morva::blocks
