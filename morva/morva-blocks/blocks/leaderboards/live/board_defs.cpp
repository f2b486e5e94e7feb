#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::uint8_t enum_code(const Value* value, std::uint8_t fallback) {
    const auto index = enum_of(value);
    return index ? static_cast<std::uint8_t>(*index) : fallback;
}

// A float as an unsigned whole number: negative and NaN give 0, the top saturates.
std::uint64_t saturating_unsigned(double v) {
    if (!(v > 0)) return 0;
    if (v >= 0x1.0p64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

}  // namespace

std::span<const BoardDef> read_boards(const world::World& world) {
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? std::span<const BoardDef>(c->boards) : std::span<const BoardDef>();
}

std::vector<BoardDef> read_board_rows(std::span<const ValueList> rows) {
    std::vector<BoardDef> boards;
    for (const ValueList& row : rows) {
        BoardDef b;
        b.id = std::string(text_of(item_at(row, 0)));
        const std::string_view name = text_of(item_at(row, 1));
        b.name = name.empty() ? b.id : std::string(name);
        const auto order = enum_of(item_at(row, 2));
        b.order = order && *order != 0 ? social::order_desc : social::order_asc;
        const std::uint8_t format = enum_code(item_at(row, 3), format_number);
        b.format = format <= format_currency ? format : format_number;
        const std::uint8_t keep = enum_code(item_at(row, 4), social::keep_best);
        b.keep = keep <= social::keep_sum ? keep : social::keep_best;
        for (std::uint16_t p : row_periods(row)) {
            if (p <= social::period_weekly) b.periods.push_back(static_cast<std::uint8_t>(p));
        }
        boards.push_back(std::move(b));
    }
    return boards;
}

std::optional<BoardDef> board_by_id(const world::World& world, std::string_view id) {
    for (const BoardDef& b : read_boards(world)) {
        if (b.id == id) return b;
    }
    return std::nullopt;
}

BoardSpec board_spec(const BoardDef& board) {
    return BoardSpec{board.id, board.periods, board.order, board.keep};
}

social::BoardRules board_rules(const BoardSpec& board) {
    return social::BoardRules{board.id, board.periods, board.order, board.keep};
}

std::string unknown_board(std::string_view id) {
    return fmt::format("unknown board \"{}\": add it to [[leaderboards]] in tovlen.toml", id);
}

std::string_view board_period_name(std::uint8_t period) {
    return period == social::period_daily    ? "daily"
           : period == social::period_weekly ? "weekly"
                                             : "all";
}

std::span<const AchievementDef> read_achievements(const world::World& world) {
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? std::span<const AchievementDef>(c->achievements) : std::span<const AchievementDef>();
}

std::vector<AchievementDef> read_achievement_rows(std::span<const ValueList> rows) {
    std::vector<AchievementDef> out;
    for (const ValueList& row : rows) {
        out.push_back({std::string(text_of(item_at(row, 0))), std::string(text_of(item_at(row, 1))),
                       std::string(text_of(item_at(row, 2))), std::string(text_of(item_at(row, 3))),
                       bool_of(item_at(row, 4), false)});
    }
    return out;
}

std::optional<AchievementDef> achievement_by_id(const world::World& world, std::string_view id) {
    for (const AchievementDef& a : read_achievements(world)) {
        if (a.id == id) return a;
    }
    return std::nullopt;
}

LeaderboardsSettings leaderboards_settings(const world::World& world) {
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? c->settings : leaderboards_settings_table().defaults();
}

std::string cut_text(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string board_player_name(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::player);
    if (!kind) return {};
    // `Player` keeps its values in its kind's own store: read them through the kind.
    const auto values = world::get_component(world, player, *kind);
    if (!values) return {};
    return cut_text(text_of(item_at(*values, 0)), 48);
}

std::string group_thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string format_score(std::uint8_t format, double value) {
    if (!std::isfinite(value)) return "-";
    const std::string sign = value < 0 ? "-" : "";
    const double a = std::fabs(value);
    if (format == format_time) {
        const std::uint64_t t = saturating_unsigned(std::round(a * 100));
        const std::uint64_t hours = t / 360000, minutes = (t / 6000) % 60, seconds = (t / 100) % 60,
                            centis = t % 100;
        if (t >= 360000) return fmt::format("{}{}:{:02}:{:02}", sign, hours, minutes, seconds);
        if (minutes > 0) return fmt::format("{}{}:{:02}.{:02}", sign, minutes, seconds, centis);
        return fmt::format("{}{}.{:02}", sign, seconds, centis);
    }
    if (format == format_currency)
        return sign + group_thousands(saturating_unsigned(std::round(a)));
    const double whole = std::trunc(a);
    const std::uint64_t w = saturating_unsigned(whole);
    const std::uint64_t c = saturating_unsigned(std::round((a - whole) * 100));
    if (c == 0) return sign + group_thousands(w);
    if (c == 100) return sign + group_thousands(w + 1);
    if (c % 10 != 0) return fmt::format("{}{}.{:02}", sign, group_thousands(w), c);
    return fmt::format("{}{}.{}", sign, group_thousands(w), c / 10);
}

LeaderboardsContext resolve_leaderboards_context(world::ContextResolver& r) {
    LeaderboardsContext c;
    c.settings = r.settings(leaderboards_settings_table());
    c.boards = read_board_rows(world::block_table(r.world(), r.block(), "leaderboards"));
    c.achievements =
        read_achievement_rows(world::block_table(r.world(), r.block(), "achievements"));
    c.streak = r.component("Streak");
    c.badges = r.component("Badges");
    c.board = r.component("LeaderboardBoard");
    c.page = r.component("BoardPage");
    c.tutorial = r.kind("Tutorial");
    c.player = r.kind("Player");
    c.submitted = r.event("Submitted");
    c.new_best = r.event("NewBest");
    c.awarded = r.event("Awarded");
    c.streak_loaded = r.event("StreakLoaded");
    c.streak_card_due = r.event("StreakCardDue");
    c.streak_claimed = r.event("StreakClaimed");
    c.answered = r.event("Answered");
    c.open_requested = r.event("OpenRequested");
    c.add_coins = r.call_if_used("currency", "add");
    return c;
}

}  // namespace morva::blocks
