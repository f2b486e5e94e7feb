#pragma once
// The lobby block's records: its components (`Lobby`, `LobbyPlayer`), its `[[maps]]` and
// `[[modes]]` rows and its events' payloads, each a struct with its one field table, from which
// the declaration's fields or parameters, the defaults, the reads and the writes all come. The
// member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The lobby entity's `Lobby`: the phase, the chosen map and mode, the countdown, the vote's
/// cards (maps and modes side by side) and their votes, the player counts, and the last round's
/// standings (players, scores and kills side by side).
struct LobbyRecord {
    std::string state = "waiting";
    std::string map;
    std::string mode;
    std::int64_t seconds_left = 0;
    double since = 0;
    std::vector<std::string> choice_maps;
    std::vector<std::string> choice_modes;
    std::vector<std::int64_t> votes;
    std::int64_t players = 0;
    std::int64_t needed = 0;
    std::int64_t ready = 0;
    std::vector<schema::EntityRef> standings;
    std::vector<std::int64_t> scores;
    std::vector<std::int64_t> kills;
    bool operator==(const LobbyRecord&) const = default;
    static const FieldTable<LobbyRecord>& table();
};

/// A player's `LobbyPlayer`: its vote (a card's number, 0 for none), ready and sitting out.
struct LobbyPlayerRecord {
    std::int64_t vote = 0;
    bool ready = false;
    bool out = false;
    bool operator==(const LobbyPlayerRecord&) const = default;
    static const FieldTable<LobbyPlayerRecord>& table();
};

/// A `[[maps]]` row as declared (see `LobbyMap` for the completed row).
struct LobbyMapRow {
    std::string id;
    std::string name;
    std::string folder;
    std::string icon = "map";
    std::vector<std::string> modes;
    std::int64_t min_players = 1;
    std::int64_t max_players = 128;
    bool operator==(const LobbyMapRow&) const = default;
    static const FieldTable<LobbyMapRow>& table();
};

/// A `[[modes]]` row as declared (see `LobbyMode` for the completed row).
struct LobbyModeRow {
    std::string id;
    std::string name;
    std::string description;
    std::vector<std::string> teams;
    bool operator==(const LobbyModeRow&) const = default;
    static const FieldTable<LobbyModeRow>& table();
};

/// `VoteStarted`: the cards' maps and modes side by side.
struct LobbyVoteStarted {
    std::vector<std::string> maps;
    std::vector<std::string> modes;
    bool operator==(const LobbyVoteStarted&) const = default;
    static const FieldTable<LobbyVoteStarted>& table();
};

/// `Voted`: a player's card.
struct LobbyVoted {
    std::optional<ScriptId> player;
    std::int64_t choice = 0;
    bool operator==(const LobbyVoted&) const = default;
    static const FieldTable<LobbyVoted>& table();
};

/// `MapChosen`: the next round's map and mode.
struct LobbyMapChosen {
    std::string map;
    std::string mode;
    bool operator==(const LobbyMapChosen&) const = default;
    static const FieldTable<LobbyMapChosen>& table();
};

/// `TeamsBalanced`: the players dealt and each one's team after the deal, side by side.
struct LobbyTeamsBalanced {
    std::vector<schema::EntityRef> players;
    std::vector<std::string> teams;
    bool operator==(const LobbyTeamsBalanced&) const = default;
    static const FieldTable<LobbyTeamsBalanced>& table();
};

/// `Results`: the round's standings, best first, players, scores and kills side by side.
struct LobbyResults {
    std::vector<schema::EntityRef> players;
    std::vector<std::int64_t> scores;
    std::vector<std::int64_t> kills;
    bool operator==(const LobbyResults&) const = default;
    static const FieldTable<LobbyResults>& table();
};

/// `Readied`: a player's Ready turned on or off.
struct LobbyReadied {
    std::optional<ScriptId> player;
    bool ready = false;
    bool operator==(const LobbyReadied&) const = default;
    static const FieldTable<LobbyReadied>& table();
};

/// `SatOut`: a player sitting out or back in.
struct LobbySatOut {
    std::optional<ScriptId> player;
    bool out = false;
    bool operator==(const LobbySatOut&) const = default;
    static const FieldTable<LobbySatOut>& table();
};

}  // namespace morva::blocks
