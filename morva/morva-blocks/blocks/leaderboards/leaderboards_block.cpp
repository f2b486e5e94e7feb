/*
 * Declares the leaderboards block as data: settings, tables, components, events, functions and one
 * system, pushed one by one into a descriptor. Field lists come from the records' own tables, so a
 * record and its declaration cannot drift apart. Only names and types are given here;
 * bind_leaderboards attaches the behaviour under the same names, so renaming a function or the
 * system means changing both.
 */
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"

#include <limits>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<LeaderboardsSettings>& LeaderboardsSettings::table() {
    using S = LeaderboardsSettings;
    // Built at the first call and shared by reference afterwards, so callers may keep the
    // reference.
    static const auto table = field_table<S>(
        field("streak", &S::streak, boolean()),
        field("streak_rewards", &S::streak_rewards, list_of(integer(0, 1000000), 7)),
        field("streak_currency", &S::streak_currency, text(16)), field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_leaderboards_block() {
    BlockDescriptor d;
    d.name = "leaderboards";
    d.version = {1, 0};
    d.settings = leaderboards_settings_table().fields();
    d.tables.push_back(table("leaderboards", 8, BoardRow::table().fields(), check_board_rows));
    d.tables.push_back(
        table("achievements", 64, AchievementRow::table().fields(), check_achievement_rows));

    const std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
    d.components.push_back(component("Streak", StreakRecord::table(), true));
    d.components.push_back(component("Badges", BadgesRecord::table(), true));
    d.components.push_back(component("LeaderboardBoard", LeaderboardBoardRecord::table(), true));
    d.components.push_back(component("BoardPage", BoardPageRecord::table(), false));

    // Uses the same range as the value field of the Submitted and NewBest events, so a value
    // accepted by submit also fits the event that reports it.
    auto score = [] { return number(-1e300, 1e300); };
    // Lambdas build a fresh parameter list or type at each call, so several functions can share
    // one shape without sharing an object.
    auto player_board_value = [&] {
        return items<ParamDecl>(param("player", entity()), param("board", text(32)),
                                param("value", score()));
    };
    d.events.push_back(event("Submitted", BoardValue::table()));
    // Marks the event pushed just before through back(), so this line must stay directly below its
    // push; an event inserted between them would take the mark instead.
    d.events.back().known = KnownEvent::board_submitted;
    d.events.push_back(event("NewBest", BoardValue::table()));
    d.events.push_back(event("Awarded", BadgeAwarded::table()));
    d.events.back().known = KnownEvent::board_awarded;
    d.events.push_back(event("StreakLoaded", StreakLoaded::table()));
    d.events.push_back(event("StreakCardDue", StreakCardDue::table()));
    d.events.push_back(event("StreakClaimed", StreakClaimed::table()));
    d.events.push_back(event("Answered", PageAnswered::table()));
    d.events.push_back(event("OpenRequested", BoardOpenRequested::table()));

    // The page queries return a request number, not a page. The range matches the request field of
    // Answered, which later carries the same kind of number together with the page.
    auto request = [&] { return integer(0, i64_max); };
    auto player_board_period = [&] {
        return items<ParamDecl>(param("player", entity()), param("board", text(32)),
                                param("period", text(8)));
    };
    d.functions.push_back(function("submit", player_board_value(), boolean(), {}));
    d.functions.push_back(
        function("top",
                 items<ParamDecl>(param("board", text(32)), param("period", text(8)),
                                  param("n", integer(1, 100))),
                 request(), {}));
    // Takes the parameters of top with the player in front.
    d.functions.push_back(
        function("topFor",
                 items<ParamDecl>(param("player", entity()), param("board", text(32)),
                                  param("period", text(8)), param("n", integer(1, 100))),
                 request(), {}));
    d.functions.push_back(function("around", player_board_period(), request(), {}));
    d.functions.push_back(function("friends", player_board_period(), request(), {}));
    // No result type is declared, and open_call accordingly returns an empty optional on success.
    d.functions.push_back(
        function("open", items<ParamDecl>(param("player", entity()), param("board", text(32))),
                 std::nullopt, {}));
    d.functions.push_back(function(
        "award", items<ParamDecl>(param("player", entity()), param("achievement", text(32))),
        boolean(), {}));
    d.functions.push_back(
        function("has", items<ParamDecl>(param("player", entity()), param("achievement", text(32))),
                 boolean(), {}));
    // The upper bound equals the one on the streak records' day fields, so a stored count can be
    // returned as it is.
    d.functions.push_back(
        function("streak", items<ParamDecl>(param("player", entity())), integer(0, 100000), {}));
    d.functions.push_back(
        function("claim", items<ParamDecl>(param("player", entity())), boolean(), {}));
    // Days count from 1 here. The result range is that of a streak_rewards entry, from which the
    // answer is taken.
    d.functions.push_back(function("reward", items<ParamDecl>(param("day", integer(1, 100000))),
                                   integer(0, 1000000), {}));
    d.functions.push_back(
        function("format", items<ParamDecl>(param("board", text(32)), param("value", score())),
                 text(24), {}));
    // Same text length as the streak_currency setting it returns.
    d.functions.push_back(function("streakCurrency", {}, text(16), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.functions.push_back(function("setClock", items<ParamDecl>(param("secs", integer(0, i64_max))),
                                   std::nullopt, {}));
    d.systems.push_back(system("sync", 0));
    // Names a function declared above, so the two strings must stay equal.
    d.clock_setter = "setClock";
    d.host_service = HostService::leaderboards;
    return d;
}

}  // namespace morva::blocks
