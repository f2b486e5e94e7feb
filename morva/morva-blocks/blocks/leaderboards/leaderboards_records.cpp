/*
 * Holds the one field table of each leaderboards record, pairing a field's name with its struct
 * member and its allowed type. Each table is a function-local static, built at the first call and
 * then returned by reference, so it is initialised once even under concurrent first calls. The
 * order of fields matters to code that works by position, such as row_periods, which looks its
 * column up in the table instead of fixing a number.
 */
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"

#include <limits>

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The largest unsigned 32-bit value, used as the upper bound of ranks, which are held as signed
// 64-bit integers.
constexpr std::int64_t u32_max = 4294967295;
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
// One bound for the day count in the Streak component and in the three streak events, so a count
// that fits one fits the others.
constexpr std::int64_t streak_most = 100000;

// A wide but finite range, which keeps infinities out of a BoardValue.
FieldType score() { return number(-1e300, 1e300); }

}  // namespace

const FieldTable<BoardRow>& BoardRow::table() {
    using R = BoardRow;
    // The order inside each one_of is part of the data: records hold the index. The defaults order
    // 1, format 0, keep 0 and periods {0} therefore mean desc, number, best and all, and
    // reordering a list would change what they mean.
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(48)),
        field("order", &R::order, one_of({"asc", "desc"})),
        field("format", &R::format, one_of({"number", "time", "currency"})),
        field("keep", &R::keep, one_of({"best", "latest", "sum"})),
        field("periods", &R::periods, list_of(one_of({"all", "daily", "weekly"}), 3)));
    return table;
}

const FieldTable<AchievementRow>& AchievementRow::table() {
    using R = AchievementRow;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("name", &R::name, text(48)),
                       field("description", &R::description, text(120)),
                       field("icon", &R::icon, text(32)), field("hidden", &R::hidden, boolean()));
    return table;
}

const FieldTable<StreakRecord>& StreakRecord::table() {
    using R = StreakRecord;
    // The day count starts at 0, which is the state before any visit has been counted.
    static const auto table = field_table<R>(field("days", &R::days, integer(0, streak_most)),
                                             field("claimed_today", &R::claimed_today, boolean()));
    return table;
}

const FieldTable<BadgesRecord>& BadgesRecord::table() {
    // set_badges shortens the list to badge_limit before it writes this record, so the two limits
    // belong together.
    static const auto table =
        field_table<BadgesRecord>(field("ids", &BadgesRecord::ids, list_of(text(32), 64)));
    return table;
}

const FieldTable<LeaderboardBoardRecord>& LeaderboardBoardRecord::table() {
    using R = LeaderboardBoardRecord;
    // Ranks, names and texts share one length bound because entry i of each describes the same
    // displayed row.
    static const auto table =
        field_table<R>(field("board", &R::board, text(32)), field("period", &R::period, text(8)),
                       field("title", &R::title, text(48)),
                       field("ranks", &R::ranks, list_of(integer(0, u32_max), 10)),
                       field("names", &R::names, list_of(text(48), 10)),
                       field("texts", &R::texts, list_of(text(16), 10)));
    return table;
}

const FieldTable<BoardPageRecord>& BoardPageRecord::table() {
    using R = BoardPageRecord;
    // The lists allow 100 entries, as many as the largest n that top and topFor accept. Entry i of
    // ranks, names, values and texts belongs to one row, and mine allows -1 for a page without the
    // player's own row.
    static const auto table =
        field_table<R>(field("board", &R::board, text(32)), field("period", &R::period, text(8)),
                       field("scope", &R::scope, one_of({"top", "around", "friends"})),
                       field("player", &R::player, entity()),
                       field("ranks", &R::ranks, list_of(integer(0, u32_max), 100)),
                       field("names", &R::names, list_of(text(48), 100)),
                       field("values", &R::values, list_of(number(-1e15, 1e15), 100)),
                       field("texts", &R::texts, list_of(text(24), 100)),
                       field("mine", &R::mine, integer(-1, 100)),
                       field("my_rank", &R::my_rank, integer(0, u32_max)),
                       field("my_value", &R::my_value, number(-1e15, 1e15)),
                       field("my_text", &R::my_text, text(24)));
    return table;
}

const FieldTable<BoardValue>& BoardValue::table() {
    using R = BoardValue;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("board", &R::board, text(32)),
                       field("value", &R::value, score()));
    return table;
}

const FieldTable<BadgeAwarded>& BadgeAwarded::table() {
    using R = BadgeAwarded;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("achievement", &R::achievement, text(32)));
    return table;
}

const FieldTable<StreakLoaded>& StreakLoaded::table() {
    using R = StreakLoaded;
    // The same day bound as the Streak component, as evaluate_streaks writes one count to both.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("days", &R::days, integer(0, streak_most)),
                                             field("claimed", &R::claimed, boolean()));
    return table;
}

const FieldTable<StreakCardDue>& StreakCardDue::table() {
    using R = StreakCardDue;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("days", &R::days, integer(0, streak_most)));
    return table;
}

const FieldTable<StreakClaimed>& StreakClaimed::table() {
    using R = StreakClaimed;
    // The amount has the range of a streak_rewards entry, since reward_for_day picks one of those
    // or gives 0.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("day", &R::day, integer(0, streak_most)),
                                             field("amount", &R::amount, integer(0, 1000000)));
    return table;
}

const FieldTable<PageAnswered>& PageAnswered::table() {
    using R = PageAnswered;
    // The page is an optional entity, so a request can be answered without one.
    static const auto table = field_table<R>(field("request", &R::request, integer(0, i64_max)),
                                             field("page", &R::page, entity()));
    return table;
}

const FieldTable<BoardOpenRequested>& BoardOpenRequested::table() {
    using R = BoardOpenRequested;
    // The board may be an empty text, which open_call lets through without a lookup.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("board", &R::board, text(32)));
    return table;
}

}  // namespace morva::blocks
