/*
 * Builds the descriptor by which the lobby block is known: its needs, settings, components,
 * events, calls, system and config tables. It fills in shapes, not behaviour; a call has a name,
 * parameters and a result type here, and no code that answers it. Field lists come from the
 * settings and record tables, so a field added to one of those is declared without an edit here.
 * Two checks are attached: one for the ids of a table's rows, one for the rules that span several
 * blocks.
 */
#include "morva/morva-blocks/blocks/lobby/lobby_block.h"

#include "morva/morva-blocks/blocks/lobby/lobby_checks.h"
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_lobby_block() {
    BlockDescriptor d;
    d.name = "lobby";
    d.version = {1, 1};
    // Only rounds is required. A config without the teams block is accepted, and
    // check_lobby_settings merely warns when a mode names teams.
    d.needs = {"rounds"};
    d.settings = lobby_settings_table().fields();
    auto names = [](std::uint64_t items, std::uint64_t bytes) {
        return list_of(text(bytes), items);
    };
    d.components.push_back(component("Lobby", LobbyRecord::table(), true));
    d.components.push_back(component("LobbyPlayer", LobbyPlayerRecord::table(), true));
    d.events.push_back(event("VoteStarted", LobbyVoteStarted::table()));
    d.events.push_back(event("Voted", LobbyVoted::table()));
    // back() is the event pushed just above, so a `known` mark must directly follow its own
    // push_back; an event slipped in between would take the mark instead.
    d.events.back().known = KnownEvent::lobby_voted;
    d.events.push_back(event("VoteCancelled", {}));
    d.events.push_back(event("MapChosen", LobbyMapChosen::table()));
    d.events.back().known = KnownEvent::lobby_map_chosen;
    d.events.push_back(event("TeamsBalanced", LobbyTeamsBalanced::table()));
    d.events.back().known = KnownEvent::lobby_teams_balanced;
    d.events.push_back(event("Results", LobbyResults::table()));
    d.events.back().known = KnownEvent::lobby_results;
    d.events.push_back(event("BackToLobby", {}));
    d.events.push_back(event("Readied", LobbyReadied::table()));
    d.events.back().known = KnownEvent::lobby_readied;
    d.events.push_back(event("SatOut", LobbySatOut::table()));
    auto lines = [&] { return names(4, 256); };
    d.functions.push_back(function("state", {}, text(16), {}));
    d.functions.push_back(function("map", {}, text(32), {}));
    d.functions.push_back(function("mode", {}, text(32), {}));
    d.functions.push_back(function("startVote", {}, boolean(), {}));
    // The optional mode arrives as a list of none or one, so leaving it out is an empty list.
    d.functions.push_back(
        function("setNext", items<ParamDecl>(param("map", text(32)), one_or_none("mode", text(32))),
                 boolean(), {}));
    d.functions.push_back(function("skip", {}, boolean(), {}));
    d.functions.push_back(function("balance", {}, std::nullopt, {}));
    d.functions.push_back(
        function("sitOut", items<ParamDecl>(param("player", entity()), param("out", boolean())),
                 std::nullopt, {}));
    // The range is wider than the number of cards, at most four: a choice of 5 passes the
    // declaration, and the call itself has to turn it down.
    d.functions.push_back(function(
        "vote", items<ParamDecl>(param("player", entity()), param("choice", integer(0, 64))),
        boolean(), {}));
    d.functions.push_back(
        function("isReady", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.functions.push_back(function("voteTitle", {}, text(64), {}));
    d.functions.push_back(function(
        "card", items<ParamDecl>(param("player", entity()), param("index", integer(0, 64))),
        lines(), {}));
    d.functions.push_back(function(
        "pick", items<ParamDecl>(param("player", entity()), param("id", text(32))), boolean(), {}));
    d.functions.push_back(function("resultsTitle", {}, text(128), {}));
    d.functions.push_back(function("resultsHeaders", {}, lines(), {}));
    d.functions.push_back(
        function("resultsRow", items<ParamDecl>(param("index", integer(0, 64))), lines(), {}));
    d.systems.push_back(system("loop", 1));
    d.tables.push_back(table("maps", 16, LobbyMapRow::table().fields(), check_lobby_ids));
    d.tables.push_back(table("modes", 8, LobbyModeRow::table().fields(), check_lobby_ids));
    // After the kits' checks, first among them.
    d.settings_steps.later_check = {check_lobby_settings, true, 10};
    return d;
}

// Serves both tables, one at a time, so a map and a mode may share an id such as `duel` while two
// maps may not.
dravo::package::Issues check_lobby_ids(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids(prefix, rows, "");
}

}  // namespace morva::blocks
