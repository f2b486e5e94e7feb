/*
 * Turns the leaderboard and achievement rows into plain definitions, gathers them with the block's
 * settings and handles into one LeaderboardsContext, and answers later reads from that context.
 * Lookups by id go through the span reads, which in turn go through leaderboards_context, so a
 * world without the block gives default settings, empty spans and null pointers. The spans and
 * pointers refer to the context's own vectors and hold only as long as the context does.
 */
#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"

namespace morva::blocks {

std::vector<BoardDef> read_board_rows(std::span<const BoardRow> rows) {
    std::vector<BoardDef> boards;
    for (const BoardRow& row : rows) {
        BoardDef b;
        b.id = row.id;
        // A board without a name is shown by its id, so name is empty only when both are.
        b.name = row.name.empty() ? row.id : row.name;
        // Zero alone means ascending; any other number counts as descending.
        b.order = row.order != 0 ? social::order_desc : social::order_asc;
        // The range check runs on the row's own number before it is narrowed to a byte: 2 stays
        // format_currency, while 3 becomes format_number.
        b.format =
            row.format <= format_currency ? static_cast<std::uint8_t>(row.format) : format_number;
        b.keep =
            row.keep <= social::keep_sum ? static_cast<std::uint8_t>(row.keep) : social::keep_best;
        for (std::uint16_t p : row.periods) {
            // An unknown period is dropped, not replaced by a default as format and keep are.
            // Repeats stay, and a board can end up with no periods.
            if (p <= social::period_weekly) b.periods.push_back(static_cast<std::uint8_t>(p));
        }
        boards.push_back(std::move(b));
    }
    return boards;
}

std::vector<AchievementDef> read_achievement_rows(std::span<const AchievementRow> rows) {
    std::vector<AchievementDef> out;
    for (const AchievementRow& row : rows)
        out.push_back({row.id, row.name, row.description, row.icon, row.hidden});
    return out;
}

LeaderboardsContext resolve_leaderboards_context(world::ContextResolver& r) {
    LeaderboardsContext c;
    c.settings = r.settings(LeaderboardsSettings::table());
    c.boards = read_board_rows(r.rows("leaderboards", BoardRow::table()));
    c.achievements = read_achievement_rows(r.rows("achievements", AchievementRow::table()));
    c.streak = r.component("Streak");
    c.badges = r.component("Badges");
    c.board = r.component("LeaderboardBoard");
    c.page = r.component("BoardPage");
    c.tutorial = r.kind("Tutorial");
    c.player = r.kind("Player");
    // A field can only be looked up on a kind the world has, so the position stays empty along
    // with its kind.
    if (c.tutorial) c.tutorial_running = r.field(*c.tutorial, "id");
    if (c.player) c.player_name = r.field(*c.player, "name");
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

const LeaderboardsSettings& leaderboards_settings(const world::World& world) {
    // Static, because the function returns a reference that must outlive the call.
    static const LeaderboardsSettings defaults;
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? c->settings : defaults;
}

std::span<const BoardDef> read_boards(const world::World& world) {
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? std::span<const BoardDef>(c->boards) : std::span<const BoardDef>();
}

// Scans in row order, so the first of two boards with the same id wins. The loop variable is a
// reference, which makes the returned address that of the context's element and not of a local
// copy.
const BoardDef* board_by_id(const world::World& world, std::string_view id) {
    for (const BoardDef& b : read_boards(world)) {
        if (b.id == id) return &b;
    }
    return nullptr;
}

std::span<const AchievementDef> read_achievements(const world::World& world) {
    const LeaderboardsContext* c = leaderboards_context(world);
    return c ? std::span<const AchievementDef>(c->achievements) : std::span<const AchievementDef>();
}

// Works as board_by_id does, over the achievements.
const AchievementDef* achievement_by_id(const world::World& world, std::string_view id) {
    for (const AchievementDef& a : read_achievements(world)) {
        if (a.id == id) return &a;
    }
    return nullptr;
}

}  // namespace morva::blocks
