#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/config_reads.h"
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

std::vector<BoardDef> read_boards(const world::World& world) {
    std::vector<BoardDef> boards;
    for (const ValueList& row : world::block_table(world, "leaderboards", "leaderboards")) {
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
    for (BoardDef& b : read_boards(world)) {
        if (b.id == id) return std::move(b);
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

std::vector<AchievementDef> read_achievements(const world::World& world) {
    std::vector<AchievementDef> out;
    for (const ValueList& row : world::block_table(world, "leaderboards", "achievements")) {
        out.push_back({std::string(text_of(item_at(row, 0))), std::string(text_of(item_at(row, 1))),
                       std::string(text_of(item_at(row, 2))), std::string(text_of(item_at(row, 3))),
                       bool_of(item_at(row, 4), false)});
    }
    return out;
}

std::optional<AchievementDef> achievement_by_id(const world::World& world, std::string_view id) {
    for (AchievementDef& a : read_achievements(world)) {
        if (a.id == id) return std::move(a);
    }
    return std::nullopt;
}

LeaderboardsSettings leaderboards_settings(const world::World& world) {
    const auto settings = world::block_settings(world, "leaderboards");
    LeaderboardsSettings out;
    out.streak = bool_of(item_at(settings, 0), true);
    const Value* rewards = item_at(settings, 1);
    if (rewards && rewards->as_list()) {
        for (const Value& v : *rewards->as_list()) {
            if (const std::int64_t* i = v.as_int()) out.streak_rewards.push_back(*i);
        }
    } else {
        out.streak_rewards = {10, 20, 30, 50, 75, 100, 200};
    }
    const Value* currency = item_at(settings, 2);
    out.streak_currency = !currency ? "coins" : std::string(text_of(currency));
    out.ui = bool_of(item_at(settings, 3), true);
    return out;
}

std::string cut_text(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string board_player_name(const world::World& world, ScriptId player) {
    const auto kind = world::component_by_name(world.registry, "Player");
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

}  // namespace morva::blocks
