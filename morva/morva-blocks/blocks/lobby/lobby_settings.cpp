#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/config_reads.h"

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

LobbySettings lobby_settings(std::span<const Value> settings) {
    LobbySettings out;
    if (auto vote = enum_of(item_at(settings, 0)); vote && *vote < 4) {
        out.vote = static_cast<LobbyVote>(*vote);
    }
    if (const Value* choices = item_at(settings, 1); choices && choices->as_int()) {
        out.choices = std::clamp<std::int64_t>(*choices->as_int(), 2, 4);
    }
    out.vote_seconds = float_of(item_at(settings, 2), 15);
    out.results_seconds = float_of(item_at(settings, 3), 8);
    const auto rotation = enum_of(item_at(settings, 4));
    out.rotation = rotation == 1   ? LobbyRotation::cycle
                   : rotation == 2 ? LobbyRotation::random
                                   : LobbyRotation::vote;
    if (const Value* balance = item_at(settings, 5); !balance) {
        out.balance = LobbyBalance::off;
    } else {
        const auto index = enum_of(balance);
        out.balance = index == 0   ? LobbyBalance::off
                      : index == 1 ? LobbyBalance::count
                                   : LobbyBalance::score;
    }
    if (const Value* folder = item_at(settings, 6); folder && folder->as_str()) {
        out.lobby_folder = *folder->as_str();
    }
    out.afk_seconds = float_of(item_at(settings, 7), 120);
    if (auto join = enum_of(item_at(settings, 8)); join && *join < 4) {
        out.join_mid_round = static_cast<JoinMidRound>(*join);
    }
    out.lobby_seconds = float_of(item_at(settings, 9), 20);
    out.start_seconds = float_of(item_at(settings, 10), 5);
    out.ready = bool_of(item_at(settings, 11), true);
    out.automatic = bool_of(item_at(settings, 12), true);
    out.ui = bool_of(item_at(settings, 13), true);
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
