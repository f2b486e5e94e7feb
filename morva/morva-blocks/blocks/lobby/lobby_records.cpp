/*
 * Ties the members of each lobby record to a field name, a type and its limits. The declaration
 * takes its fields from these tables, and the settings check reads its rows through the same
 * records, so names and limits stand in one place. Each table is a function's static: it is built
 * at the first call and lives until the program ends, so the returned reference may be kept.
 */
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Takes the item count first and the bytes of a text second, the reverse of the nesting in
// list_of.
FieldType names(std::uint64_t items, std::uint64_t bytes) { return list_of(text(bytes), items); }
FieldType points() { return list_of(integer(-1000000, 1000000), 16); }

}  // namespace

// Lists that belong together share a cap, so an index valid in one fits the others: 4 for the
// cards' maps, modes and votes, 16 for standings, scores and kills. Raising one cap alone would
// let the lists fall out of step.
const FieldTable<LobbyRecord>& LobbyRecord::table() {
    using R = LobbyRecord;
    static const auto table = field_table<R>(
        field("state", &R::state, text(16)), field("map", &R::map, text(32)),
        field("mode", &R::mode, text(32)),
        field("seconds_left", &R::seconds_left, integer(0, 3600)),
        field("since", &R::since, number(0, 1000000000)),
        parallel_field("choice_maps", &R::choice_maps, names(4, 32)),
        parallel_field("choice_modes", &R::choice_modes, names(4, 32)),
        field("votes", &R::votes, list_of(integer(0, 128), 4)),
        field("players", &R::players, integer(0, 128)),
        field("needed", &R::needed, integer(0, 128)), field("ready", &R::ready, integer(0, 128)),
        parallel_field("standings", &R::standings, list_of(entity(), 16)),
        parallel_field("scores", &R::scores, points()),
        parallel_field("kills", &R::kills, list_of(integer(0, 1000000), 16)));
    return table;
}

// The field order is the order of the component's values, which the tests read as vote, ready,
// out. A vote reaches 4, the most cards a vote can have.
const FieldTable<LobbyPlayerRecord>& LobbyPlayerRecord::table() {
    using R = LobbyPlayerRecord;
    static const auto table =
        field_table<R>(field("vote", &R::vote, integer(0, 4)), field("ready", &R::ready, boolean()),
                       field("out", &R::out, boolean()));
    return table;
}

// An id has the same 32 bytes as `map` in `Lobby` and in `MapChosen`, so an id accepted here fits
// wherever it is copied.
const FieldTable<LobbyMapRow>& LobbyMapRow::table() {
    using R = LobbyMapRow;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(48)),
        field("folder", &R::folder, text(128)), field("icon", &R::icon, text(64)),
        // Item for item, as the rows were always read: a mode of another kind is no mode.
        parallel_field("modes", &R::modes, list_of(text(32), 8)),
        field("min_players", &R::min_players, integer(1, 128)),
        field("max_players", &R::max_players, integer(1, 128)));
    return table;
}

const FieldTable<LobbyModeRow>& LobbyModeRow::table() {
    using R = LobbyModeRow;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("name", &R::name, text(48)),
                       field("description", &R::description, text(160)),
                       parallel_field("teams", &R::teams, list_of(text(32), 8)));
    return table;
}

// The limits equal those of the `Lobby` card lists, so a full set of four cards fits in the event.
const FieldTable<LobbyVoteStarted>& LobbyVoteStarted::table() {
    using R = LobbyVoteStarted;
    static const auto table = field_table<R>(parallel_field("maps", &R::maps, names(4, 32)),
                                             parallel_field("modes", &R::modes, names(4, 32)));
    return table;
}

// The range is that of the vote call's `choice` parameter, wider than the 0 to 4 kept on
// `LobbyPlayer`.
const FieldTable<LobbyVoted>& LobbyVoted::table() {
    using R = LobbyVoted;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("choice", &R::choice, integer(0, 64)));
    return table;
}

const FieldTable<LobbyMapChosen>& LobbyMapChosen::table() {
    using R = LobbyMapChosen;
    static const auto table =
        field_table<R>(field("map", &R::map, text(32)), field("mode", &R::mode, text(32)));
    return table;
}

// 128 team names match the highest player count in `Lobby`, so a full lobby's deal has room for
// one name per player.
const FieldTable<LobbyTeamsBalanced>& LobbyTeamsBalanced::table() {
    using R = LobbyTeamsBalanced;
    static const auto table = field_table<R>(parallel_field("players", &R::players, entities()),
                                             parallel_field("teams", &R::teams, names(128, 32)));
    return table;
}

// Kills may be negative here, down to -1000000, while the `kills` of `Lobby` start at 0. Code that
// copies between the two must mind the narrower range.
const FieldTable<LobbyResults>& LobbyResults::table() {
    using R = LobbyResults;
    static const auto table =
        field_table<R>(parallel_field("players", &R::players, entities()),
                       parallel_field("scores", &R::scores, points()),
                       parallel_field("kills", &R::kills, list_of(integer(-1000000, 1000000), 16)));
    return table;
}

const FieldTable<LobbyReadied>& LobbyReadied::table() {
    using R = LobbyReadied;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("ready", &R::ready, boolean()));
    return table;
}

const FieldTable<LobbySatOut>& LobbySatOut::table() {
    using R = LobbySatOut;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("out", &R::out, boolean()));
    return table;
}

}  // namespace morva::blocks
