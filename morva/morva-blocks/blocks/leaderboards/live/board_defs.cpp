/*
 * Turns board definitions and raw score values into the text that pages and displays show. Nothing
 * here keeps state, and only the player name lookup reads the world. A score is tested for being
 * finite, split into sign and magnitude, rounded, converted to a saturated integer and then laid
 * out by format.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// A float as an unsigned whole number: negative and NaN give 0, the top saturates.
std::uint64_t saturating_unsigned(double v) {
    // The negated test also catches NaN, for which `v > 0` is false; converting NaN to an integer
    // would be undefined.
    if (!(v > 0)) return 0;
    if (v >= 0x1.0p64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

}  // namespace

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

std::string cut_text(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    // `text[cut]` is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back: "aé" has three bytes, so a limit of 2 gives "a".
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string board_player_name(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::player);
    if (!kind) return {};
    // `Player` keeps its values in its kind's own store: read them through the kind.
    const LeaderboardsContext* c = leaderboards_context(world);
    const auto values = world::get_component(world, player, *kind);
    const Value* name = values && c->player_name ? item_at(*values, *c->player_name) : nullptr;
    return name ? cut_text(text_of(name), 48) : std::string();
}

std::string group_thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // 1234567 gets commas at i = 1 and i = 4, where 6 and 3 digits remain.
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
        // Rounding before splitting lets a carry reach the larger units: 59.999 becomes 6000 and
        // shows as 1:00.00.
        const std::uint64_t t = saturating_unsigned(std::round(a * 100));
        const std::uint64_t hours = t / 360000, minutes = (t / 6000) % 60, seconds = (t / 100) % 60,
                            centis = t % 100;
        // From one hour up the hundredths are dropped: 3723.5 gives 1:02:03.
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
    // A fraction that rounds up to a whole unit carries: 1.999 gives c = 100 and shows as 2.
    if (c == 100) return sign + group_thousands(w + 1);
    // c = 5 needs the padding (2.05), while c = 50 loses its zero (2.5).
    if (c % 10 != 0) return fmt::format("{}{}.{:02}", sign, group_thousands(w), c);
    return fmt::format("{}{}.{}", sign, group_thousands(w), c / 10);
}

}  // namespace morva::blocks
