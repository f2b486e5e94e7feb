/*
 * Turns the raw values of a game's lobby block into typed settings, and its map and mode rows into
 * finished records. Settings take two steps: the field table reads a value list into LobbyFields,
 * where each choice is an index, and lobby_settings_from turns those indices into enums. Rows are
 * read through their record tables and moved into the result.
 */
#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

namespace {

// A row's shown name: the id when the name is empty or white space only.
std::string shown_name(std::string name, const std::string& id) {
    // The trim only decides which string to return; a name with some text in it keeps its outer
    // spaces.
    if (base::trim_white_space(name).empty()) return id;
    return name;
}

}  // namespace

const FieldTable<LobbyFields>& lobby_settings_table() {
    using namespace declare;
    using S = LobbyFields;
    // The order here is a contract. Settings arrive as a plain list matched by position, and the
    // lists for vote and join_mid_round must follow their enums because the index is cast:
    // "spectate" at index 3 becomes JoinMidRound::spectate.
    static const auto table = field_table<S>(
        field("vote", &S::vote, one_of({"map", "mode", "both", "none"})),
        field("choices", &S::choices, integer(2, 4)),
        field("vote_seconds", &S::vote_seconds, number(0, 120)),
        field("results_seconds", &S::results_seconds, number(0, 60)),
        field("rotation", &S::rotation, one_of({"vote", "cycle", "random"})),
        field("balance", &S::balance, one_of({"off", "count", "score"})),
        field("lobby_folder", &S::lobby_folder, text(128)),
        field("afk_seconds", &S::afk_seconds, number(0, 3600)),
        field("join_mid_round", &S::join_mid_round, one_of({"auto", "play", "wait", "spectate"})),
        field("lobby_seconds", &S::lobby_seconds, number(0, 300)),
        field("start_seconds", &S::start_seconds, number(0, 30)),
        field("ready", &S::ready, boolean()), field("auto", &S::automatic, boolean()),
        field("ui", &S::ui, boolean()));
    return table;
}

LobbySettings lobby_settings_from(const LobbyFields& fields) {
    LobbySettings out;
    // An index past the last enumerator skips the cast and leaves the member's default; index 2
    // becomes LobbyVote::both.
    if (fields.vote < 4) out.vote = static_cast<LobbyVote>(fields.vote);
    out.choices = fields.choices;
    out.vote_seconds = fields.vote_seconds;
    out.results_seconds = fields.results_seconds;
    out.rotation = fields.rotation == 1   ? LobbyRotation::cycle
                   : fields.rotation == 2 ? LobbyRotation::random
                                          : LobbyRotation::vote;
    out.balance = fields.balance == 0   ? LobbyBalance::off
                  : fields.balance == 1 ? LobbyBalance::count
                                        : LobbyBalance::score;
    out.lobby_folder = fields.lobby_folder;
    out.afk_seconds = fields.afk_seconds;
    if (fields.join_mid_round < 4)
        out.join_mid_round = static_cast<JoinMidRound>(fields.join_mid_round);
    out.lobby_seconds = fields.lobby_seconds;
    out.start_seconds = fields.start_seconds;
    out.ready = fields.ready;
    out.automatic = fields.automatic;
    out.ui = fields.ui;
    return out;
}

LobbySettings lobby_settings(std::span<const Value> settings) {
    const FieldTable<LobbyFields>& table = lobby_settings_table();
    LobbySettings out = lobby_settings_from(table.read(settings));
    // The field "balance" sits at position 5, so a list of five values or fewer stops before it
    // and gets off, while six or more keep what the table read. An empty list thus differs from
    // LobbySettings{}, whose balance is score.
    if (settings.size() <= *table.position("balance")) out.balance = LobbyBalance::off;
    return out;
}

std::vector<LobbyMap> lobby_map_rows(std::span<const ValueList> rows) {
    std::vector<LobbyMap> maps;
    maps.reserve(rows.size());
    for (LobbyMapRow& row : LobbyMapRow::table().read_rows(rows)) {
        LobbyMap map;
        // The name must be settled before the id is moved out below, or a blank name would be
        // replaced by a moved-from string.
        map.name = shown_name(std::move(row.name), row.id);
        map.id = std::move(row.id);
        map.folder = std::move(row.folder);
        map.icon = std::move(row.icon);
        map.modes = std::move(row.modes);
        map.min_players = row.min_players;
        map.max_players = row.max_players;
        maps.push_back(std::move(map));
    }
    return maps;
}

std::vector<LobbyMode> lobby_mode_rows(std::span<const ValueList> rows) {
    std::vector<LobbyMode> modes;
    modes.reserve(rows.size());
    for (LobbyModeRow& row : LobbyModeRow::table().read_rows(rows)) {
        LobbyMode mode;
        // Needs row.id intact, so it comes before the move of the id, as for the maps.
        mode.name = shown_name(std::move(row.name), row.id);
        mode.id = std::move(row.id);
        mode.description = std::move(row.description);
        mode.teams = std::move(row.teams);
        modes.push_back(std::move(mode));
    }
    return modes;
}

}  // namespace morva::blocks
