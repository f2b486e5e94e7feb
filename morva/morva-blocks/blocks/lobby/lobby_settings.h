#pragma once
// The lobby block's settings and table rows as its code reads them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// What the vote cards offer.
enum class LobbyVote : std::uint8_t { map, mode, both, none };
/// How maps and modes are ordered and picked.
enum class LobbyRotation : std::uint8_t { vote, cycle, random };
/// How a team mode's players are dealt onto its teams.
enum class LobbyBalance : std::uint8_t { off, count, score };
/// What a player arriving mid-round does.
enum class JoinMidRound : std::uint8_t { automatic, play, wait, spectate };

/// The settings' values as the table reads them, one member per setting in declaration order
/// (the variants by index); the member initialisers are the declared defaults.
struct LobbyFields {
    std::uint16_t vote = 0;
    std::int64_t choices = 3;
    double vote_seconds = 15;
    double results_seconds = 8;
    std::uint16_t rotation = 0;
    /// "score".
    std::uint16_t balance = 2;
    std::string lobby_folder = "lobby";
    double afk_seconds = 120;
    std::uint16_t join_mid_round = 0;
    double lobby_seconds = 20;
    double start_seconds = 5;
    bool ready = true;
    bool automatic = true;
    bool ui = true;
    bool operator==(const LobbyFields&) const = default;
};

/// The fields' table, in declaration order.
const FieldTable<LobbyFields>& lobby_settings_table();

/// The lobby settings, one field per setting; times in seconds (the members' values are the
/// declared defaults, as `lobby_settings_from(LobbyFields{})` gives them).
struct LobbySettings {
    LobbyVote vote = LobbyVote::map;
    std::int64_t choices = 3;
    double vote_seconds = 15;
    double results_seconds = 8;
    double afk_seconds = 120;
    double lobby_seconds = 20;
    double start_seconds = 5;
    LobbyRotation rotation = LobbyRotation::vote;
    LobbyBalance balance = LobbyBalance::score;
    JoinMidRound join_mid_round = JoinMidRound::automatic;
    std::string lobby_folder = "lobby";
    bool ready = true;
    bool automatic = true;
    bool ui = true;
    bool operator==(const LobbySettings&) const = default;
};

/// A `[[maps]]` row, completed.
struct LobbyMap {
    std::string id;
    /// The id when the row's name is blank.
    std::string name;
    std::string folder;
    std::string icon;
    std::vector<std::string> modes;
    std::int64_t min_players = 1;
    std::int64_t max_players = 128;
    bool operator==(const LobbyMap&) const = default;
};

/// A `[[modes]]` row, completed.
struct LobbyMode {
    std::string id;
    /// The id when the row's name is blank.
    std::string name;
    std::string description;
    std::vector<std::string> teams;
    bool operator==(const LobbyMode&) const = default;
};

/// The settings from the table's fields; an unknown variant is the first choice (the last for
/// `balance`).
LobbySettings lobby_settings_from(const LobbyFields& fields);

/// The settings values (in declaration order) read through the table; a missing value, or one
/// of another kind, takes its default, save that a list without `balance` (a game without the
/// lobby) balances `off`.
LobbySettings lobby_settings(std::span<const Value> settings);

/// The `[[maps]]` rows in table order, read through their records: a cell of another kind or a
/// missing one takes its column's default, a blank name the id.
std::vector<LobbyMap> lobby_map_rows(std::span<const ValueList> rows);

/// The `[[modes]]` rows in table order, read the same way.
std::vector<LobbyMode> lobby_mode_rows(std::span<const ValueList> rows);

}  // namespace morva::blocks
