/*
 * Moves running battles forward one step per call. A step first handles the phase: Picking waits
 * for commands, Ready resolves the round, and Waiting resumes a round that stopped for scripts.
 * Beats gather in the player's record until the step answers `Send`; then a decided battle goes to
 * the settlement, and an undecided one has its beats queued as one playback. A stop keeps the
 * beats back, so the parts of an interrupted round are shown together.
 */
#include "morva/morva-kit-rpg/battles/battle_round.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/battles/battle_settle.h"
#include "morva/morva-kit-rpg/battles/fighter_text.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/round.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

using schema::Value;

// The event of a round's stop for a script.
void emit_stop(world::World& world, world::ScriptId player, const rpg::HookRequest& stop) {
    if (stop.kind == rpg::HookRequest::Kind::EnemyTurn) {
        world::emit_event(
            world, &RpgContext::enemy_turn,
            blocks::RpgEnemyTurn{player, static_cast<std::int64_t>(stop.enemy_slot), stop.enemy});
        return;
    }
    // Users and targets travel as text such as "enemy:0", the form `parse_fighter` reads back.
    blocks::RpgSkillHook hook{player, stop.skill, stop.hook, fighter_text(stop.user), {}};
    for (const rpg::FighterRef& t : stop.targets) hook.targets.push_back(fighter_text(t));
    world::emit_event(world, &RpgContext::skill_hook, hook);
}

enum class Step : bool { Stop, Send };

// The phase's own step; `Send` goes on to the playback or the settling.
Step step_phase(world::World& world, world::ScriptId player, PlayerBattle& pb) {
    // A settled battle stays in the record with its results card, so it must not be resolved or
    // settled again.
    if (std::holds_alternative<battle_phase::Over>(pb.phase)) return Step::Stop;
    if (std::holds_alternative<battle_phase::Picking>(pb.phase)) {
        // `Send` is answered even while heroes still have to pick, so that beats or an outcome
        // that came from outside a round are handled now. A battle turned `Ready` here is resolved
        // by the next call, not by this one.
        if (!pb.battle.outcome && rpg::is_choosing(pb.battle) &&
            rpg::heroes_to_pick(pb.battle).empty()) {
            pb.phase = battle_phase::Ready{};
        }
        return Step::Send;
    }
    // Stopped at tick 4294967295, a step at tick 0 gives a difference of 1 and goes on; a second
    // step within the stopping tick gives 0 and waits.
    if (const auto* waiting = std::get_if<battle_phase::Waiting>(&pb.phase)) {
        // A later tick, also across the 32-bit wrap of the counter.
        if (static_cast<std::int32_t>(world.tick - waiting->tick) <= 0) return Step::Stop;
    }
    rpg::BattleEvents beats = rpg::resolve_round(pb.battle);
    // Appended, not assigned: the record may still hold the beats from before a stop.
    pb.beats.insert(pb.beats.end(), std::make_move_iterator(beats.begin()),
                    std::make_move_iterator(beats.end()));
    if (!pb.battle.pending) {
        pb.phase = battle_phase::Picking{};
        return Step::Send;
    }
    pb.phase = battle_phase::Waiting{world.tick};
    emit_stop(world, player, *pb.battle.pending);
    return Step::Stop;
}

}  // namespace

void battle_round(world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state || !state->battles.contains(player)) return;
    PlayerBattle& pb = kit_state_mut(world).battles.at(player);
    if (step_phase(world, player, pb) == Step::Stop) return;
    // The settlement queues the remaining beats itself, ahead of the results card, so the playback
    // below must not run as well.
    if (pb.battle.outcome) {
        (void)settle_battle(world, player, SettleFor::Playing);
        return;
    }
    if (pb.beats.empty()) return;
    // The exchange leaves the record empty, so the next step cannot play these beats again.
    rpg::BattleEvents beats = std::exchange(pb.beats, {});
    // The round number has to be read before the beats are moved into the screen below. With
    // several `RoundEnd` beats the last one counts.
    std::optional<std::uint32_t> round_end;
    for (const rpg::BattleEvent& beat : beats) {
        if (beat.kind == rpg::BattleEvent::Kind::RoundEnd) {
            round_end = static_cast<std::uint32_t>(beat.amount);
        }
    }
    queue_battle_screen(world, player, play_screen(std::move(beats), pb.battle));
    if (round_end) {
        world::emit_event(world, &RpgContext::round_ended,
                          blocks::RpgRoundEnded{player, static_cast<std::int64_t>(*round_end)});
    }
}

void run_battles(world::World& world) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return;
    // The ids are copied first because each step takes the kit state for writing, and the loop
    // should not depend on the map staying untouched meanwhile.
    std::vector<world::ScriptId> players;
    for (const auto& [player, battle] : state->battles) players.push_back(player);
    for (const world::ScriptId player : players) battle_round(world, player);
}

}  // namespace morva::kit_rpg
