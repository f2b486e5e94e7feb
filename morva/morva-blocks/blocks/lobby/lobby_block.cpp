#include "morva/morva-blocks/blocks/lobby/lobby_block.h"

#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_lobby_block() {
    BlockDescriptor d;
    d.name = "lobby";
    d.version = {1, 1};
    d.needs = {"rounds"};
    d.settings = lobby_settings_table().fields();
    auto names = [](std::uint64_t items, std::uint64_t bytes) {
        return list_of(text(bytes), items);
    };
    d.components.push_back(component(
        "Lobby",
        items<FieldDef>(field("state", text(16), Value::string("waiting")),
                        field("map", text(32), empty_text()), field("mode", text(32), empty_text()),
                        field("seconds_left", integer(0, 3600), whole(0)),
                        field("since", number(0, 1000000000), num(0)),
                        field("choice_maps", names(4, 32), empty_list()),
                        field("choice_modes", names(4, 32), empty_list()),
                        field("votes", list_of(integer(0, 128), 4), empty_list()),
                        field("players", integer(0, 128), whole(0)),
                        field("needed", integer(0, 128), whole(0)),
                        field("ready", integer(0, 128), whole(0)),
                        field("standings", list_of(entity(), 16), empty_list()),
                        field("scores", list_of(integer(-1000000, 1000000), 16), empty_list()),
                        field("kills", list_of(integer(0, 1000000), 16), empty_list())),
        true, std::nullopt));
    d.components.push_back(
        component("LobbyPlayer",
                  items<FieldDef>(field("vote", integer(0, 4), whole(0)),
                                  field("ready", boolean(), no()), field("out", boolean(), no())),
                  true, std::nullopt));
    d.events.push_back(event("VoteStarted", items<ParamDecl>(param("maps", names(4, 32)),
                                                             param("modes", names(4, 32)))));
    d.events.push_back(event(
        "Voted", items<ParamDecl>(param("player", entity()), param("choice", integer(0, 64)))));
    d.events.push_back(event("VoteCancelled", {}));
    d.events.push_back(
        event("MapChosen", items<ParamDecl>(param("map", text(32)), param("mode", text(32)))));
    d.events.push_back(event("TeamsBalanced", items<ParamDecl>(param("players", entities()),
                                                               param("teams", names(128, 32)))));
    d.events.push_back(event(
        "Results", items<ParamDecl>(param("players", entities()),
                                    param("scores", list_of(integer(-1000000, 1000000), 16)),
                                    param("kills", list_of(integer(-1000000, 1000000), 16)))));
    d.events.push_back(event("BackToLobby", {}));
    d.events.push_back(
        event("Readied", items<ParamDecl>(param("player", entity()), param("ready", boolean()))));
    d.events.push_back(
        event("SatOut", items<ParamDecl>(param("player", entity()), param("out", boolean()))));
    auto lines = [&] { return names(4, 256); };
    // `setNext` never fails: a map or mode that no row names, however long, answers false.
    auto given_mode = [] {
        ParamDecl mode = one_or_none("mode", text(32));
        mode.as_given = true;
        return mode;
    };
    d.functions.push_back(function("state", {}, text(16), {}));
    d.functions.push_back(function("map", {}, text(32), {}));
    d.functions.push_back(function("mode", {}, text(32), {}));
    d.functions.push_back(function("startVote", {}, boolean(), {}));
    d.functions.push_back(function(
        "setNext", items<ParamDecl>(given_param("map", text(32)), given_mode()), boolean(), {}));
    d.functions.push_back(function("skip", {}, boolean(), {}));
    d.functions.push_back(function("balance", {}, std::nullopt, {}));
    d.functions.push_back(
        function("sitOut", items<ParamDecl>(param("player", entity()), param("out", boolean())),
                 std::nullopt, {}));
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
    d.functions.push_back(
        function("pick", items<ParamDecl>(param("player", entity()), given_param("id", text(32))),
                 boolean(), {}));
    d.functions.push_back(function("resultsTitle", {}, text(128), {}));
    d.functions.push_back(function("resultsHeaders", {}, lines(), {}));
    d.functions.push_back(
        function("resultsRow", items<ParamDecl>(param("index", integer(0, 64))), lines(), {}));
    d.systems.push_back(system("loop", 1));
    d.tables.push_back(table(
        "maps", 16,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("folder", text(128), empty_text()),
                        field("icon", text(64), Value::string("map")),
                        field("modes", list_of(text(32), 8), empty_list()),
                        field("min_players", integer(1, 128), whole(1)),
                        field("max_players", integer(1, 128), whole(128))),
        check_lobby_ids));
    d.tables.push_back(table(
        "modes", 8,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("description", text(160), empty_text()),
                        field("teams", list_of(text(32), 8), empty_list())),
        check_lobby_ids));
    return d;
}

dravo::package::Issues check_lobby_ids(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids(prefix, rows, "");
}

}  // namespace morva::blocks
