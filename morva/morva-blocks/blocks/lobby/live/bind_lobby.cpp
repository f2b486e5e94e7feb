// The lobby block's behaviour: its script calls (the flow's, the vote's and the engine menus'),
// the `loop` system, the Ready action and the playtest bots' Ready question.

#include <algorithm>
#include <functional>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_flow.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_rotation.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_ui.h"
#include "morva/morva-blocks/blocks/lobby/reads/lobby_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

Value text_list(std::vector<std::string> texts) {
    return Value::list(strings_to_values(std::move(texts)));
}

BlockCallResult state_call(world::World& world, std::span<const Value>) {
    return Value::string(std::string(lobby_phase_name(load_lobby_state(world).phase)));
}

BlockCallResult map_call(world::World& world, std::span<const Value>) {
    return Value::string(load_lobby_state(world).map);
}

BlockCallResult mode_call(world::World& world, std::span<const Value>) {
    return Value::string(load_lobby_state(world).mode);
}

// Answers whether a vote was opened. `fresh` is read before `initialise_lobby` runs, so the first
// call on an untouched lobby opens a vote whatever phase the initialisation leaves behind; later
// calls open one only from the waiting phase.
BlockCallResult start_vote_call(world::World& world, std::span<const Value>) {
    LobbyState& s = lobby_state(world);
    const bool fresh = !s.initialised;
    initialise_lobby(world, s);
    const bool open = fresh || s.phase == LobbyPhase::waiting;
    if (open) open_vote(world, s);
    store_lobby_state(world, s);
    return Value::boolean(open);
}

// Names the map and mode to be played next. All checks come before `lobby_state` is touched, so a
// refused call answers false and leaves the stored lobby as it was.
BlockCallResult set_next_call(world::World& world, std::span<const Value> args) {
    const std::string map = arg_text(args, 0);
    std::string mode;
    // The mode arrives as a list, of which only the first item counts. A missing or empty list
    // leaves `mode` empty, which skips the mode checks and is stored as it is.
    if (const Value* v = item_at(args, 1); v && v->as_list() && !v->as_list()->empty()) {
        mode = std::string(text_of(&v->as_list()->front()));
    }
    const auto maps = read_lobby_maps(world);
    const auto row =
        std::find_if(maps.begin(), maps.end(), [&](const LobbyMap& m) { return m.id == map; });
    if (row == maps.end()) return Value::boolean(false);
    if (!mode.empty()) {
        const auto modes = read_lobby_modes(world);
        const bool known = std::any_of(modes.begin(), modes.end(),
                                       [&](const LobbyMode& m) { return m.id == mode; });
        // A map that lists no modes takes any known mode. With modes {a, b} listed, a call for c
        // is refused even when c is known, and a call for b is refused when b is not among the
        // lobby's modes.
        const bool plays = row->modes.empty() || std::find(row->modes.begin(), row->modes.end(),
                                                           mode) != row->modes.end();
        if (!known || !plays) return Value::boolean(false);
    }
    LobbyState& s = lobby_state(world);
    initialise_lobby(world, s);
    s.next = LobbyPair{map, mode};
    store_lobby_state(world, s);
    return Value::boolean(true);
}

// Asks the running round to finish with the reason "skip", without setting the phase here. The
// results follow from `phase_step`, once `in_round` no longer answers true. The wrong phase
// answers false, while a failed `finish` passes its error on.
BlockCallResult skip_call(world::World& world, std::span<const Value>) {
    if (load_lobby_state(world).phase != LobbyPhase::playing) return Value::boolean(false);
    const ValueList reason = {Value::string("skip")};
    auto done = world::call_function(world, &LobbyContext::finish, reason);
    if (!done) return std::unexpected(done.error());
    return Value::boolean(true);
}

// Deals the players of the round again, or the present players when no entry is in a round. The
// last argument forces the deal, so it happens even with the balance setting off.
BlockCallResult balance_call(world::World& world, std::span<const Value>) {
    const LobbyState& s = load_lobby_state(world);
    std::vector<ScriptId> players;
    for (const auto& [id, e] : s.entries) {
        if (e.in_round) players.push_back(id);
    }
    if (players.empty()) players = present_players(s);
    deal_teams(world, s, players, true);
    return std::optional<Value>{};
}

BlockCallResult sit_out_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const bool out = bool_of(item_at(args, 1));
    LobbyState& s = lobby_state(world);
    initialise_lobby(world, s);
    if (auto it = s.entries.find(*player); it != s.entries.end()) {
        LobbyEntry& e = it->second;
        // Set even when `out` stays the same: a player already out for idling who is now told to
        // sit out becomes held, and `idle_check` no longer brings them back for moving.
        e.held_out = out;
        // The idle count starts over here. Without it a player called back after a long rest would
        // still carry the old tick and could be put out again on the next pass.
        e.last_active = world.tick;
        // Only a real change drops the ready mark and the vote and sends the event, so repeating
        // the same call is quiet.
        if (e.out != out) {
            e.out = out;
            e.ready = false;
            e.vote = 0;
            world::emit_event(world, &LobbyContext::sat_out, LobbySatOut{*player, out});
        }
    }
    store_lobby_state(world, s);
    return std::optional<Value>{};
}

BlockCallResult vote_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::int64_t choice = int_of(item_at(args, 1), 0);
    LobbyState& s = lobby_state(world);
    initialise_lobby(world, s);
    const auto it = s.entries.find(*player);
    // Cards count from 1, and 0 takes a vote back. With three cards, 0 to 3 are accepted while -1
    // and 4 are refused, as is anyone sitting out or without an entry.
    const bool accepted = s.phase == LobbyPhase::voting && choice >= 0 &&
                          choice <= static_cast<std::int64_t>(s.cards.size()) &&
                          it != s.entries.end() && !it->second.out;
    // Voting again for the same card still answers true, but sends no second event.
    if (accepted && it->second.vote != choice) {
        it->second.vote = choice;
        world::emit_event(world, &LobbyContext::voted, LobbyVoted{*player, choice});
    }
    store_lobby_state(world, s);
    return Value::boolean(accepted);
}

BlockCallResult is_ready_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const LobbyState& s = load_lobby_state(world);
    const auto it = s.entries.find(*player);
    // A player without an entry is simply not ready; only a bad player argument gives an error.
    return Value::boolean(it != s.entries.end() && it->second.ready);
}

BlockCallResult ui_call(world::World& world, std::span<const Value>) {
    return Value::boolean(read_lobby_settings(world).ui);
}

BlockCallResult vote_title_call(world::World& world, std::span<const Value>) {
    return Value::string(vote_title(world));
}

BlockCallResult card_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return text_list(
        lobby_card(world, load_lobby_state(world), *player, int_of(item_at(args, 1), 0)));
}

// Turns the menu's text into a card number and hands it to `vote_call`, which keeps the rules on
// phase and range. Since 0 stops here, a pick cannot take a vote back.
BlockCallResult pick_call(world::World& world, std::span<const Value> args) {
    const std::int64_t card = picked_card(arg_text(args, 1));
    if (card == 0) return Value::boolean(false);
    // With no arguments an entity without a value stands in for the player, so `arg_player`
    // decides the answer just as for a direct vote.
    const ValueList vote = {args.empty() ? Value::entity(std::nullopt) : args[0],
                            Value::integer(card)};
    return vote_call(world, vote);
}

BlockCallResult results_title_call(world::World& world, std::span<const Value>) {
    return Value::string(results_title(world, load_lobby_state(world)));
}

BlockCallResult results_headers_call(world::World&, std::span<const Value>) {
    return text_list({"Player", "Score", "Kills"});
}

BlockCallResult results_row_call(world::World& world, std::span<const Value> args) {
    return text_list(results_row(world, load_lobby_state(world), int_of(item_at(args, 0), 0)));
}

// The Ready action, on the first free key of y, u, n, t and j.
void add_ready_action(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    // Tied to the same setting that `lobby_loop` checks before it reads the presses. An action
    // already named "ready" is kept, not doubled.
    if (!read_lobby_settings(world).ready) return;
    if (std::any_of(actions.begin(), actions.end(), [](const auto& a) { return a.id == "ready"; }))
        return;
    dravo::package::ActionDef ready = dravo::package::new_action("ready");
    ready.label = "Ready";
    ready.icon = "flag";
    ready.priority = 1;
    // If y is taken and u is free, the action gets u. When all five are taken, the key stays as
    // `new_action` left it and the action is added all the same.
    for (char32_t key : {U'y', U'u', U'n', U't', U'j'}) {
        if (std::none_of(actions.begin(), actions.end(),
                         [&](const auto& a) { return a.key == key; })) {
            ready.key = key;
            break;
        }
    }
    actions.push_back(std::move(ready));
}

}  // namespace

void bind_lobby(BlockBinder& b) {
    b.scene_check(check_lobby_scene, 7);
    b.context<LobbyContext>(resolve_lobby_context);
    b.view("state", state_call);
    b.view("map", map_call);
    b.view("mode", mode_call);
    b.view("startVote", start_vote_call);
    b.view("setNext", set_next_call);
    b.view("skip", skip_call);
    b.view("balance", balance_call);
    b.view("sitOut", sit_out_call);
    b.view("vote", vote_call);
    b.view("isReady", is_ready_call);
    b.view("ui", ui_call);
    b.view("voteTitle", vote_title_call);
    b.view("card", card_call);
    b.view("pick", pick_call);
    b.view("resultsTitle", results_title_call);
    b.view("resultsHeaders", results_headers_call);
    b.view("resultsRow", results_row_call);
    b.system("loop", lobby_loop);
    b.hook(Hook::add_actions, add_ready_action);
    b.bot_query<LobbyReadyQuery>("lobby_ready", lobby_ready);
}

}  // namespace morva::blocks
