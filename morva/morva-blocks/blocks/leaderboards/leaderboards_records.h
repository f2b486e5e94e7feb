#pragma once
// The leaderboards block's records: its components (`Streak`, `Badges`, `LeaderboardBoard`,
// `BoardPage`), its `[[leaderboards]]` and `[[achievements]]` rows and its events' payloads,
// each a struct with its one field table, from which the declaration's fields, the defaults,
// the reads and the writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `[[leaderboards]]` row; `order` ("asc", "desc"), `format` ("number", "time",
/// "currency"), `keep` ("best", "latest", "sum") and each period ("all", "daily", "weekly")
/// are variant indices.
struct BoardRow {
    std::string id;
    std::string name;
    std::uint16_t order = 1;
    std::uint16_t format = 0;
    std::uint16_t keep = 0;
    std::vector<std::uint16_t> periods = {0};
    bool operator==(const BoardRow&) const = default;
    static const FieldTable<BoardRow>& table();
};

/// An `[[achievements]]` row.
struct AchievementRow {
    std::string id;
    std::string name;
    std::string description;
    std::string icon = "star";
    bool hidden = false;
    bool operator==(const AchievementRow&) const = default;
    static const FieldTable<AchievementRow>& table();
};

/// A player's `Streak`: the days in a row it came back, and whether today's reward is taken.
struct StreakRecord {
    std::int64_t days = 0;
    bool claimed_today = false;
    bool operator==(const StreakRecord&) const = default;
    static const FieldTable<StreakRecord>& table();
};

/// A player's `Badges`: the achievement ids it holds.
struct BadgesRecord {
    std::vector<std::string> ids;
    bool operator==(const BadgesRecord&) const = default;
    static const FieldTable<BadgesRecord>& table();
};

/// A board display's `LeaderboardBoard`: the board and period it shows, its title and the top
/// rows' ranks, names and value texts side by side.
struct LeaderboardBoardRecord {
    std::string board;
    std::string period = "all";
    std::string title;
    std::vector<std::int64_t> ranks;
    std::vector<std::string> names;
    std::vector<std::string> texts;
    bool operator==(const LeaderboardBoardRecord&) const = default;
    static const FieldTable<LeaderboardBoardRecord>& table();
};

/// A page entity's `BoardPage`: one answered query (`scope` is the variant index of "top",
/// "around", "friends"), its rows side by side, the row of the asking player (-1: none) and
/// that player's own rank, value and text.
struct BoardPageRecord {
    std::string board;
    std::string period;
    std::uint16_t scope = 0;
    std::optional<ScriptId> player;
    std::vector<std::int64_t> ranks;
    std::vector<std::string> names;
    std::vector<double> values;
    std::vector<std::string> texts;
    std::int64_t mine = -1;
    std::int64_t my_rank = 0;
    double my_value = 0;
    std::string my_text;
    bool operator==(const BoardPageRecord&) const = default;
    static const FieldTable<BoardPageRecord>& table();
};

/// `Submitted` and `NewBest`: a player's value on a board.
struct BoardValue {
    std::optional<ScriptId> player;
    std::string board;
    double value = 0;
    bool operator==(const BoardValue&) const = default;
    static const FieldTable<BoardValue>& table();
};

/// `Awarded`: an achievement a player earned.
struct BadgeAwarded {
    std::optional<ScriptId> player;
    std::string achievement;
    bool operator==(const BadgeAwarded&) const = default;
    static const FieldTable<BadgeAwarded>& table();
};

/// `StreakLoaded`: a player's streak as its visit today found it.
struct StreakLoaded {
    std::optional<ScriptId> player;
    std::int64_t days = 0;
    bool claimed = false;
    bool operator==(const StreakLoaded&) const = default;
    static const FieldTable<StreakLoaded>& table();
};

/// `StreakCardDue`: the streak card to show a player.
struct StreakCardDue {
    std::optional<ScriptId> player;
    std::int64_t days = 0;
    bool operator==(const StreakCardDue&) const = default;
    static const FieldTable<StreakCardDue>& table();
};

/// `StreakClaimed`: the streak day a player claimed and what it paid.
struct StreakClaimed {
    std::optional<ScriptId> player;
    std::int64_t day = 0;
    std::int64_t amount = 0;
    bool operator==(const StreakClaimed&) const = default;
    static const FieldTable<StreakClaimed>& table();
};

/// `Answered`: the page that answers a request (none: no page).
struct PageAnswered {
    std::int64_t request = 0;
    std::optional<ScriptId> page;
    bool operator==(const PageAnswered&) const = default;
    static const FieldTable<PageAnswered>& table();
};

/// `OpenRequested`: a board a player asked to see.
struct BoardOpenRequested {
    std::optional<ScriptId> player;
    std::string board;
    bool operator==(const BoardOpenRequested&) const = default;
    static const FieldTable<BoardOpenRequested>& table();
};

}  // namespace morva::blocks
