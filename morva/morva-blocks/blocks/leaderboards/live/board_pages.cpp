/*
 * Answers board requests from a cache of page entities keyed by the whole query. A call resolves
 * its board and period, takes a request number and is either answered at once from a fresh page or
 * put on the entry's waiting list while one numbered refresh is queued. When that refresh ends,
 * its number leads back to the query, the page is written or kept, and the waiting requests are
 * released. In-world displays use the same cache through the shared top query. The block's state
 * holds the pages, the flights and the queue, so a change to one of them usually has to keep the
 * others in step.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/board_pages.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The most rows a caller can ask for, and the most that are written into a page entity.
constexpr std::uint32_t page_row_limit = 100;
// Equal to the default in `rows_arg`, so a `top` call without a row count shares its cache entry
// with the displays.
constexpr std::uint32_t display_rows = 10;
// `around` and `friends` both use this fixed count and read no row argument.
constexpr std::uint32_t around_rows = 11;
// A failed refresh counts as fresh for this long before the next request retries it (s).
constexpr double retry_seconds = 5;

struct Resolved {
    BoardDef board;
    std::uint8_t period = 0;
};

// Reads the board id at argument i and the period name at i + 1. Callers whose first argument is a
// player pass i = 1.
std::expected<Resolved, std::string> resolve_board_period(const world::World& world,
                                                          std::span<const Value> args,
                                                          std::size_t i) {
    const std::string id = arg_text(args, i);
    auto board = board_by_id(world, id);
    if (!board) return std::unexpected(unknown_board(id));
    const std::string period = arg_text(args, i + 1);
    for (std::uint8_t p : board->periods) {
        if (board_period_name(p) == period) return Resolved{std::move(*board), p};
    }
    // The error lists the periods the board does have, for example "daily, all", so a script
    // author can correct the call.
    std::string names;
    for (std::uint8_t p : board->periods) {
        if (!names.empty()) names += ", ";
        names += board_period_name(p);
    }
    return std::unexpected(
        fmt::format("board \"{}\" has no period \"{}\"; it has {}", id, period, names));
}

// A missing or non-integer argument gives 10; an integer is clamped, so 0 becomes 1 and 500
// becomes 100.
std::uint32_t rows_arg(std::span<const Value> args, std::size_t at) {
    const Value* v = item_at(args, at);
    const std::int64_t* n = v ? v->as_int() : nullptr;
    if (!n) return 10;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(*n, 1, page_row_limit));
}

void emit_answered(world::World& world, std::uint64_t request, std::optional<ScriptId> page) {
    world::emit_event(world, &LeaderboardsContext::answered,
                      PageAnswered{static_cast<std::int64_t>(request), page});
}

// Returns the request number the caller matches against the answered event. Numbers come from one
// counter for all boards and are taken even when the page is already fresh.
std::uint64_t ask_board(world::World& world, const BoardQuery& query, const BoardDef& board) {
    const bool fresh = refresh_page(world, query, board);
    LeaderboardsState& state = leaderboards_state_mut(world);
    const std::uint64_t request = ++state.last_request;
    PageEntry& entry = state.pages[query];
    if (fresh && entry.page) {
        emit_answered(world, request, entry.page);
    } else {
        // The refresh that `refresh_page` started or found in flight will answer this request,
        // together with the others waiting on the same query.
        entry.waiting.push_back(request);
    }
    return request;
}

BlockCallResult ask(world::World& world, const Resolved& at, std::uint8_t scope,
                    std::optional<ScriptId> player, std::uint32_t n) {
    // All five fields form the cache key: asking for 10 rows and for 20 rows of one board makes
    // two entries with separate refreshes.
    const BoardQuery query{at.board.id, at.period, scope, player, n};
    return Value::integer(static_cast<std::int64_t>(ask_board(world, query, at.board)));
}

BlockCallResult ask_around(world::World& world, std::span<const Value> args, std::uint8_t scope) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto at = resolve_board_period(world, args, 1);
    if (!at) return std::unexpected(at.error());
    return ask(world, *at, scope, *player, around_rows);
}

// The period a `LeaderboardBoard` shows: "weekly", "daily", else all time.
std::uint8_t display_period(std::string_view period) {
    return period == "weekly"  ? social::period_weekly
           : period == "daily" ? social::period_daily
                               : social::period_all;
}

std::string display_title(const std::string& name, std::uint8_t period) {
    const char* tail = period == social::period_daily    ? " (today)"
                       : period == social::period_weekly ? " (this week)"
                                                         : "";
    return cut_text(name + tail, 48);
}

// Copies an answer into each in-world display of the same board and period. If the board is no
// longer defined, its id stands in for the name and scores use the number format.
void rewrite_displays(world::World& world, const BoardQuery& query, const BoardPage& answer) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::board);
    if (!kind) return;
    const auto board = board_by_id(world, query.board);
    const std::uint8_t format = board ? board->format : format_number;
    const std::string name = board ? board->name : query.board;
    // The rows are built once and reused for every matching display; only the board, period and
    // title are filled in inside the loop.
    LeaderboardBoardRecord shown;
    for (std::size_t i = 0; i < answer.rows.size() && i < display_rows; ++i) {
        const PageRow& row = answer.rows[i];
        shown.ranks.push_back(row.rank);
        shown.names.push_back(cut_text(row.name, 48));
        shown.texts.push_back(cut_text(format_score(format, row.value), 16));
    }
    for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
        const ValueList* values = world::component_values(world, id, *kind);
        if (!values || field_of(*values, &LeaderboardBoardRecord::board) != query.board) continue;
        // Matching goes by period code, not text, so a display whose period text is unrecognised
        // takes the all-time page and gets "all" written back.
        const std::uint8_t code =
            display_period(field_of(*values, &LeaderboardBoardRecord::period));
        if (code != query.period) continue;
        shown.board = query.board;
        shown.period = board_period_name(code);
        shown.title = display_title(name, code);
        (void)world::set_record(world, id, *kind, shown);
    }
}

// Answers every waiting request of the entry with the page (none: the empty entity).
void release_waiting(world::World& world, PageEntry& entry, std::optional<ScriptId> page) {
    // The list is emptied before the first event goes out, so no request can be answered twice
    // from it.
    for (std::uint64_t request : std::exchange(entry.waiting, {}))
        emit_answered(world, request, page);
}

// The query of a refresh in flight, no longer in flight; none for a number not in flight.
std::optional<BoardQuery> take_flight(world::World& world, std::uint64_t refresh) {
    LeaderboardsState& state = leaderboards_state_mut(world);
    const auto flight = state.in_flight.find(refresh);
    if (flight == state.in_flight.end()) return std::nullopt;
    BoardQuery query = std::move(flight->second);
    state.in_flight.erase(flight);
    return query;
}

}  // namespace

BlockCallResult top_call(world::World& world, std::span<const Value> args) {
    auto at = resolve_board_period(world, args, 0);
    if (!at) return std::unexpected(at.error());
    return ask(world, *at, social::scope_top, std::nullopt, rows_arg(args, 2));
}

BlockCallResult top_for_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto at = resolve_board_period(world, args, 1);
    if (!at) return std::unexpected(at.error());
    // The row count sits at index 3 here, one later than in `top_call`, because the player comes
    // first.
    return ask(world, *at, social::scope_top, *player, rows_arg(args, 3));
}

BlockCallResult around_call(world::World& world, std::span<const Value> args) {
    return ask_around(world, args, social::scope_around);
}

BlockCallResult friends_call(world::World& world, std::span<const Value> args) {
    return ask_around(world, args, social::scope_friends);
}

bool refresh_page(world::World& world, const BoardQuery& query, const BoardDef& board) {
    const double now = world_seconds(world);
    LeaderboardsState& state = leaderboards_state_mut(world);
    PageEntry& entry = state.pages[query];
    // Fresh needs both a page and an answer time. With an answer at 100 s the page serves until
    // just before 130 s; at 130 s the difference is 30 and a refresh is due.
    if (entry.page && entry.answered_at && now - *entry.answered_at < page_fresh_seconds) {
        return true;
    }
    // One refresh per query at a time: later requests join the one in flight instead of queueing
    // another.
    if (entry.in_flight) return false;
    // The number is recorded in three places: the entry, which blocks duplicates; the flight map,
    // which finds the query when the answer comes; and the queued request itself.
    const std::uint64_t number = ++state.last_refresh;
    entry.in_flight = number;
    state.in_flight[number] = query;
    state.refreshes.push_back(
        PendingQuery{board_spec(board), query.player, number, query.n, query.period, query.scope});
    return false;
}

std::optional<ScriptId> write_board_page(world::World& world, std::optional<ScriptId> page,
                                         const BoardQuery& query, const BoardPage& answer) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::page);
    if (!kind) return std::nullopt;
    const auto board = board_by_id(world, query.board);
    const std::uint8_t format = board ? board->format : format_number;
    BoardPageRecord written;
    for (std::size_t i = 0; i < answer.rows.size() && i < page_row_limit; ++i) {
        const PageRow& row = answer.rows[i];
        // Keeps the zero-based index of the first row marked as the player's own; later marked
        // rows do not replace it.
        if (row.mine && written.mine < 0) written.mine = static_cast<std::int64_t>(i);
        written.ranks.push_back(row.rank);
        written.names.push_back(cut_text(row.name, 48));
        written.values.push_back(row.value);
        written.texts.push_back(format_score(format, row.value));
    }
    written.board = query.board;
    written.period = board_period_name(query.period);
    written.scope = query.scope;
    written.player = query.player;
    // Without an own entry in the answer the rank is 0, the value 0 and the text empty.
    written.my_rank = answer.own ? answer.own->rank : 0;
    written.my_value = answer.own ? answer.own->value : 0;
    written.my_text = answer.own ? format_score(format, answer.own->value) : "";
    ValueList fields = record_values(written);
    // The old entity may have been destroyed or lost its component since the last answer. It is
    // reused only while it still holds the page; otherwise a new one is spawned, and the caller
    // must store the returned id.
    if (page && world::has_component(world, *page, *kind)) {
        auto set =
            world::apply_world_op(world, world::op::SetComponent{*page, *kind, std::move(fields)});
        if (!set) return std::nullopt;
        return page;
    }
    world::op::Spawn spawn;
    spawn.components.emplace_back(*kind, std::move(fields));
    auto made = world::apply_world_op(world, std::move(spawn));
    if (!made || !*made) return std::nullopt;
    return **made;
}

void answer_board_query(world::World& world, std::uint64_t refresh, const BoardPage& answer) {
    const double now = world_seconds(world);
    // An unknown number means the refresh has already ended or its player's pages were dropped, so
    // the answer is ignored.
    const auto flown = take_flight(world, refresh);
    if (!flown) return;
    const BoardQuery& query = *flown;
    LeaderboardsState& state = leaderboards_state_mut(world);
    // Copied out before the write, because it is also what waiting requests receive if the write
    // fails.
    const std::optional<ScriptId> old = state.pages[query].page;
    const auto written = write_board_page(world, old, query, answer);
    // `write_board_page` may have grown the world; look the entry up again.
    PageEntry& entry = leaderboards_state_mut(world).pages[query];
    entry.in_flight.reset();
    if (!written) {
        // The page could not be written: what waited gets the page there was (or none), and the
        // next request asks again.
        release_waiting(world, entry, old);
        entry.dirty = false;
        return;
    }
    entry.page = written;
    entry.answered_at = now;
    // Read and cleared before the events go out. A set flag means this answer is already out of
    // date, though it is still delivered to those waiting.
    const bool dirty = std::exchange(entry.dirty, false);
    release_waiting(world, entry, written);
    // Only the shared top query with exactly ten rows feeds the displays; a `topFor` answer of the
    // same size carries a player and is left out.
    if (query.scope == social::scope_top && !query.player && query.n == display_rows) {
        rewrite_displays(world, query, answer);
    }
    if (dirty) {
        if (const auto board = board_by_id(world, query.board)) {
            // The answer time was set just above, so without this reset `refresh_page` would call
            // the page fresh and start nothing.
            leaderboards_state_mut(world).pages[query].answered_at.reset();
            (void)refresh_page(world, query, *board);
        }
    }
}

void answer_query(world::World& world, std::uint64_t refresh) {
    const double now = world_seconds(world);
    const auto flown = take_flight(world, refresh);
    if (!flown) return;
    const BoardQuery& query = *flown;
    LeaderboardsState& state = leaderboards_state_mut(world);
    std::optional<ScriptId> page = state.pages[query].page;
    // A first query that fails still gets a page, with no rows, so those waiting receive an entity
    // whenever one can be written.
    if (!page) page = write_board_page(world, std::nullopt, query, BoardPage{});
    PageEntry& entry = leaderboards_state_mut(world).pages[query];
    entry.page = page;
    // Backdates the answer so that only 5 s of freshness remain: at now = 100 the time stored is
    // 75, and the page turns stale at 105.
    entry.answered_at = now - page_fresh_seconds + retry_seconds;
    entry.in_flight.reset();
    entry.dirty = false;
    release_waiting(world, entry, page);
}

void refresh_board_displays(world::World& world) {
    const auto kind = world::kind_of(world, &LeaderboardsContext::board);
    if (!kind) return;
    // A refresh only notes what to ask: the displays stay as they are while the sweep runs.
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const ValueList* values = world::component_values(world, id, *kind);
        if (!values) continue;
        const BoardDef* board =
            board_by_id(world, field_of(*values, &LeaderboardBoardRecord::board));
        if (!board) continue;
        const std::uint8_t code =
            display_period(field_of(*values, &LeaderboardBoardRecord::period));
        // A display may name a period its board does not keep; no refresh is queued for it.
        if (std::find(board->periods.begin(), board->periods.end(), code) == board->periods.end()) {
            continue;
        }
        (void)refresh_page(
            world, BoardQuery{board->id, code, social::scope_top, std::nullopt, display_rows},
            *board);
    }
}

// Clears one player's pages, flights, queued refreshes and badge and streak marks. Entities and
// waiting requests are gathered first, so world edits and events start only after the walk over
// the pages has ended.
void drop_player_pages(world::World& world, ScriptId player) {
    LeaderboardsState& state = leaderboards_state_mut(world);
    std::vector<ScriptId> pages;
    std::vector<std::uint64_t> waiting;
    for (auto at = state.pages.begin(); at != state.pages.end();) {
        // Shared pages have no player, which compares unequal to any id, so they stay.
        if (at->first.player != player) {
            ++at;
            continue;
        }
        if (at->second.page) pages.push_back(*at->second.page);
        waiting.insert(waiting.end(), at->second.waiting.begin(), at->second.waiting.end());
        at = state.pages.erase(at);
    }
    // Refreshes of those pages are not asked any more, and answers to them are dropped.
    std::erase_if(state.in_flight, [&](const auto& f) { return f.second.player == player; });
    std::erase_if(state.refreshes, [&](const PendingQuery& q) { return q.player == player; });
    state.badges_loaded.erase(player);
    state.streak_days.erase(player);
    state.streak_cards.erase(player);
    for (ScriptId page : pages) (void)world::apply_world_op(world, world::op::Destroy{page});
    // These requests are answered with no page, after the page entities have been destroyed, so no
    // script is left waiting for a number that will not come back.
    for (std::uint64_t request : waiting) emit_answered(world, request, std::nullopt);
}

}  // namespace morva::blocks
