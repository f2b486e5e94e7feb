#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"

#include <limits>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<LeaderboardsSettings>& leaderboards_settings_table() {
    using S = LeaderboardsSettings;
    static const auto table = field_table<S>(
        field("streak", &S::streak, boolean(), true),
        field("streak_rewards", &S::streak_rewards, list_of(integer(0, 1000000), 7),
              std::vector<std::int64_t>{10, 20, 30, 50, 75, 100, 200}),
        field("streak_currency", &S::streak_currency, text(16), std::string("coins")),
        field("ui", &S::ui, boolean(), true));
    return table;
}

BlockDescriptor declare_leaderboards_block() {
    BlockDescriptor d;
    d.name = "leaderboards";
    d.version = {1, 0};
    d.settings = leaderboards_settings_table().fields();
    d.tables.push_back(table(
        "leaderboards", 8,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        enum_field("order", one_of({"asc", "desc"}), "desc"),
                        enum_field("format", one_of({"number", "time", "currency"}), "number"),
                        enum_field("keep", one_of({"best", "latest", "sum"}), "best"),
                        field("periods", list_of(one_of({"all", "daily", "weekly"}), 3),
                              Value::list({Value::enumeration(0)}))),
        check_board_rows));
    d.tables.push_back(table(
        "achievements", 64,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("description", text(120), empty_text()),
                        field("icon", text(32), Value::string("star")),
                        field("hidden", boolean(), no())),
        check_achievement_rows));

    const std::int64_t u32_max = 4294967295;
    const std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
    d.components.push_back(component("Streak",
                                     items<FieldDef>(field("days", integer(0, 100000), whole(0)),
                                                     field("claimed_today", boolean(), no())),
                                     true, std::nullopt));
    d.components.push_back(
        component("Badges", items<FieldDef>(field("ids", list_of(text(32), 64), empty_list())),
                  true, std::nullopt));
    d.components.push_back(
        component("LeaderboardBoard",
                  items<FieldDef>(field("board", text(32), empty_text()),
                                  field("period", text(8), Value::string("all")),
                                  field("title", text(48), empty_text()),
                                  field("ranks", list_of(integer(0, u32_max), 10), empty_list()),
                                  field("names", list_of(text(48), 10), empty_list()),
                                  field("texts", list_of(text(16), 10), empty_list())),
                  true, std::nullopt));
    d.components.push_back(
        component("BoardPage",
                  items<FieldDef>(field("board", text(32), empty_text()),
                                  field("period", text(8), empty_text()),
                                  enum_field("scope", one_of({"top", "around", "friends"}), "top"),
                                  field("player", entity(), no_entity()),
                                  field("ranks", list_of(integer(0, u32_max), 100), empty_list()),
                                  field("names", list_of(text(48), 100), empty_list()),
                                  field("values", list_of(number(-1e15, 1e15), 100), empty_list()),
                                  field("texts", list_of(text(24), 100), empty_list()),
                                  field("mine", integer(-1, 100), whole(-1)),
                                  field("my_rank", integer(0, u32_max), whole(0)),
                                  field("my_value", number(-1e15, 1e15), num(0)),
                                  field("my_text", text(24), empty_text())),
                  false, std::nullopt));

    auto score = [] { return number(-1e300, 1e300); };
    auto player_board_value = [&] {
        return items<ParamDecl>(param("player", entity()), param("board", text(32)),
                                param("value", score()));
    };
    d.events.push_back(event("Submitted", player_board_value()));
    d.events.push_back(event("NewBest", player_board_value()));
    d.events.push_back(event(
        "Awarded", items<ParamDecl>(param("player", entity()), param("achievement", text(32)))));
    d.events.push_back(event("StreakLoaded", items<ParamDecl>(param("player", entity()),
                                                              param("days", integer(0, 100000)),
                                                              param("claimed", boolean()))));
    d.events.push_back(event("StreakCardDue", items<ParamDecl>(param("player", entity()),
                                                               param("days", integer(0, 100000)))));
    d.events.push_back(
        event("StreakClaimed",
              items<ParamDecl>(param("player", entity()), param("day", integer(0, 100000)),
                               param("amount", integer(0, 1000000)))));
    d.events.push_back(event("Answered", items<ParamDecl>(param("request", integer(0, i64_max)),
                                                          param("page", entity()))));
    d.events.push_back(event(
        "OpenRequested", items<ParamDecl>(param("player", entity()), param("board", text(32)))));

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
    d.functions.push_back(
        function("topFor",
                 items<ParamDecl>(param("player", entity()), param("board", text(32)),
                                  param("period", text(8)), param("n", integer(1, 100))),
                 request(), {}));
    d.functions.push_back(function("around", player_board_period(), request(), {}));
    d.functions.push_back(function("friends", player_board_period(), request(), {}));
    d.functions.push_back(
        function("open", items<ParamDecl>(param("player", entity()), param("board", text(32))),
                 std::nullopt, {}));
    d.functions.push_back(function(
        "award", items<ParamDecl>(param("player", entity()), param("achievement", text(32))),
        boolean(), {}));
    d.functions.push_back(
        function("has", items<ParamDecl>(param("player", entity()), param("achievement", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("streak", items<ParamDecl>(param("player", entity())), integer(0, 100000), {}));
    d.functions.push_back(
        function("claim", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(function("reward", items<ParamDecl>(param("day", integer(1, 100000))),
                                   integer(0, 1000000), {}));
    d.functions.push_back(
        function("format", items<ParamDecl>(param("board", text(32)), param("value", score())),
                 text(24), {}));
    d.functions.push_back(function("streakCurrency", {}, text(16), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.functions.push_back(function("setClock", items<ParamDecl>(param("secs", integer(0, i64_max))),
                                   std::nullopt, {}));
    d.systems.push_back(system("sync", 0));
    return d;
}

}  // namespace morva::blocks
