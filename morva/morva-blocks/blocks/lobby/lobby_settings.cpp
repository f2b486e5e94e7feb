#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

namespace {

// A row's shown name: the id when the name is empty or white space only.
std::string shown_name(const Value* name, std::string_view id) {
    std::string_view text = text_of(name);
    if (base::trim_white_space(text).empty()) return std::string(id);
    return std::string(text);
}

std::int64_t at_least_one(const Value* value) {
    return std::max<std::int64_t>(int_of(value, 1), 1);
}

}  // namespace

const FieldTable<LobbyFields>& lobby_settings_table() {
    using namespace declare;
    using S = LobbyFields;
    static const auto table = field_table<S>(
        field("vote", &S::vote, one_of({"map", "mode", "both", "none"}), "map"),
        field("choices", &S::choices, integer(2, 4), 3),
        field("vote_seconds", &S::vote_seconds, number(0, 120), 15.0),
        field("results_seconds", &S::results_seconds, number(0, 60), 8.0),
        field("rotation", &S::rotation, one_of({"vote", "cycle", "random"}), "vote"),
        field("balance", &S::balance, one_of({"off", "count", "score"}), "score"),
        field("lobby_folder", &S::lobby_folder, text(128), std::string("lobby")),
        field("afk_seconds", &S::afk_seconds, number(0, 3600), 120.0),
        field("join_mid_round", &S::join_mid_round, one_of({"auto", "play", "wait", "spectate"}),
              "auto"),
        field("lobby_seconds", &S::lobby_seconds, number(0, 300), 20.0),
        field("start_seconds", &S::start_seconds, number(0, 30), 5.0),
        field("ready", &S::ready, boolean(), true), field("auto", &S::automatic, boolean(), true),
        field("ui", &S::ui, boolean(), true));
    return table;
}

LobbySettings lobby_settings_from(const LobbyFields& fields) {
    LobbySettings out;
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
    if (settings.size() <= *table.position("balance")) out.balance = LobbyBalance::off;
    return out;
}

std::vector<LobbyMap> lobby_map_rows(std::span<const ValueList> rows) {
    std::vector<LobbyMap> maps;
    maps.reserve(rows.size());
    for (const ValueList& row : rows) {
        LobbyMap map;
        map.id = text_of(item_at(row, 0));
        map.name = shown_name(item_at(row, 1), map.id);
        map.folder = text_of(item_at(row, 2));
        map.icon = text_of(item_at(row, 3));
        map.modes = list_texts(item_at(row, 4));
        map.min_players = at_least_one(item_at(row, 5));
        map.max_players = at_least_one(item_at(row, 6));
        maps.push_back(std::move(map));
    }
    return maps;
}

std::vector<LobbyMode> lobby_mode_rows(std::span<const ValueList> rows) {
    std::vector<LobbyMode> modes;
    modes.reserve(rows.size());
    for (const ValueList& row : rows) {
        LobbyMode mode;
        mode.id = text_of(item_at(row, 0));
        mode.name = shown_name(item_at(row, 1), mode.id);
        mode.description = text_of(item_at(row, 2));
        mode.teams = list_texts(item_at(row, 3));
        modes.push_back(std::move(mode));
    }
    return modes;
}

}  // namespace morva::blocks
