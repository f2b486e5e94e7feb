/*
 * Handles what a player's battle screen sends back and rebuilds the screen to show. battle_reply
 * reads a kit reply named "rpg" and passes it on by kind: a round's picks move the battle from
 * Picking to Ready, and a closing answer takes a battle that is Over out of the kit state. Replies
 * that do not fit the current phase are dropped without an answer, while wrong picks for an open
 * round get the Open screen again. apply_battle_effect lets scripts act on a battle that has no
 * outcome yet, and battle_screen_of derives the current screen from state alone.
 */
#include "morva/morva-kit-rpg/battles/battle_reply.h"

#include <set>
#include <string>
#include <utility>
#include <variant>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/battles/battle_calls.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

// The players whose screen was sent `Open` again in the current tick, so that a client that
// keeps answering wrongly gets one resend a tick and not one per answer.
struct OpenResends {
    std::uint32_t tick = 0;
    std::set<world::ScriptId> players;
};

void resend_open(world::World& world, world::ScriptId player, const rpg::Battle& battle) {
    OpenResends& resends = world.store.resource_or_insert<OpenResends>();
    // The set counts for one tick only; the first resend of a new tick empties it.
    if (resends.tick != world.tick) {
        resends.tick = world.tick;
        resends.players.clear();
    }
    // insert reports false for a player already in the set, which ends the second resend of a tick
    // here.
    if (!resends.players.insert(player).second) return;
    queue_battle_screen(world, player, open_screen(world, battle));
}

void answer_picks(world::World& world, world::ScriptId player, const ScreenAnswer& answer) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return;
    const auto it = state->battles.find(player);
    if (it == state->battles.end()) return;
    const PlayerBattle& current = it->second;
    if (!std::holds_alternative<battle_phase::Picking>(current.phase) ||
        !rpg::is_choosing(current.battle) || current.battle.outcome) {
        return;
    }
    // Picks are tried on a copy, so the round is taken whole or not at all: if the second of three
    // picks is refused, the first leaves no trace in the live battle.
    rpg::Battle copy = current.battle;
    // An answer to an earlier round, such as round 2 arriving in round 3, fails here and no pick
    // is tried.
    bool applied = answer.round == copy.round;
    for (const PickEntry& entry : answer.picks) {
        if (!applied) break;
        applied = rpg::choose_pick(copy, entry.hero, entry.pick) == rpg::PickAnswer::accepted;
    }
    // Accepted picks are not enough: each hero who must choose needs one, or the screen is sent
    // again.
    if (applied && rpg::heroes_to_pick(copy).empty()) {
        PlayerBattle& battle = kit_state_mut(world).battles.at(player);
        battle.battle = std::move(copy);
        battle.phase = battle_phase::Ready{};
        return;
    }
    // current points into the kit state, and resend_open changes the world's store, so it is given
    // a copy of its own.
    const rpg::Battle unchanged = current.battle;
    resend_open(world, player, unchanged);
}

void answer_done(world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return;
    const auto it = state->battles.find(player);
    if (it == state->battles.end()) return;
    const auto* over = std::get_if<battle_phase::Over>(&it->second.phase);
    if (!over) return;
    // Copied out because over points into the battle entry that is erased below.
    const std::string outcome = over->end.outcome;
    KitPlayerState& changed = kit_state_mut(world);
    changed.battles.erase(player);
    changed.last_outcomes.insert_or_assign(player, outcome);
    set_battle_freeze(world, player, false);
    queue_battle_screen(world, player, close_screen());
    // By now the battle is gone from the state, its outcome is recorded, the freeze is released
    // and the close screen is queued.
    world::emit_event(world, &RpgContext::battle_ended,
                      blocks::RpgBattleEnded{player, std::string(outcome)});
}

}  // namespace

void battle_reply(world::World& world, world::ScriptId player, const dravo::net::UiReply& reply) {
    const auto* kit = std::get_if<dravo::net::ui_reply::KitReply>(&reply);
    if (!kit || kit->name != "rpg") return;
    const auto answer = read_screen_answer(kit->args);
    if (!answer) return;
    if (answer->kind == ScreenAnswer::Kind::Round) {
        answer_picks(world, player, *answer);
    } else {
        // A closing answer needs no check here, since answer_done ignores it unless the battle is
        // Over.
        answer_done(world, player);
    }
}

bool apply_battle_effect(world::World& world, world::ScriptId player, const BattleEffect& effect) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return false;
    const auto it = state->battles.find(player);
    if (it == state->battles.end()) return false;
    if (std::holds_alternative<battle_phase::Over>(it->second.phase) || it->second.battle.outcome) {
        return false;
    }
    PlayerBattle& battle = kit_state_mut(world).battles.at(player);
    rpg::BattleEvents beats = rpg::apply_script_command(battle.battle, effect);
    // New beats go behind those already waiting, so they keep the order in which they happened.
    battle.beats.insert(battle.beats.end(), std::make_move_iterator(beats.begin()),
                        std::make_move_iterator(beats.end()));
    return true;
}

dravo::net::UiMessageDto battle_screen_view(ScreenMessage update) {
    BlockUiUpdate message = battle_screen_message(std::move(update));
    return dravo::net::ui::kind::KitView{std::move(message.block), std::move(message.values)};
}

std::optional<dravo::net::UiMessageDto> battle_screen_of(const world::World& world,
                                                         world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return std::nullopt;
    // A battle goes before a running event's dialog: a player with both gets the battle screen.
    if (const auto it = state->battles.find(player); it != state->battles.end()) {
        const auto* over = std::get_if<battle_phase::Over>(&it->second.phase);
        return battle_screen_view(over ? end_screen(over->end)
                                       : open_screen(world, it->second.battle));
    }
    if (const auto it = state->running.find(player);
        it != state->running.end() && it->second.dialog) {
        return dravo::net::ui::kind::Open{*it->second.dialog};
    }
    return std::nullopt;
}

}  // namespace morva::kit_rpg
