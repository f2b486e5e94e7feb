#pragma once
// Reading boards: the page calls (`top`, `topFor`, `around`, `friends`) that answer with a request
// id, the page cache that serves a fresh page (answered less than 30 s ago, no submission since)
// at once and makes every other request wait on one refresh, the answers that end a refresh,
// the `BoardPage` entities the answers are written into, the in-world `LeaderboardBoard`
// displays, and what a leaving player's waiting pages become.

#include <cstdint>
#include <optional>
#include <span>

#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_state.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

struct BoardDef;

/// A page counts as fresh this long after its answer (s).
inline constexpr double page_fresh_seconds = 30;

BlockCallResult top_call(world::World& world, std::span<const Value> args);
BlockCallResult top_for_call(world::World& world, std::span<const Value> args);
BlockCallResult around_call(world::World& world, std::span<const Value> args);
BlockCallResult friends_call(world::World& world, std::span<const Value> args);

/// Makes sure the query has an entry; true when its page is fresh, otherwise starts a refresh
/// unless one is in flight.
bool refresh_page(world::World& world, const BoardQuery& query, const BoardDef& board);

/// Writes an answer into the query's page entity (spawning one when `page` is gone); none when
/// the world has no `BoardPage` kind or the edit fails.
std::optional<ScriptId> write_board_page(world::World& world, std::optional<ScriptId> page,
                                         const BoardQuery& query, const BoardPage& answer);

/// Ends a refresh with its page: the page is written, what waited is answered, a plain top 10
/// rewrites the board's displays, and a board submitted to meanwhile is refreshed again.
void answer_board_query(world::World& world, std::uint64_t refresh, const BoardPage& answer);

/// Ends a refresh the service could not answer: what waited gets the old page (an empty one
/// on a first query), and the page is retried 5 s later.
void answer_query(world::World& world, std::uint64_t refresh);

/// The `sync` system's display step: keeps the plain top 10 of every in-world board asked for.
void refresh_board_displays(world::World& world);

/// A leaving player's pages are dropped and what waited on them is answered with no page.
void drop_player_pages(world::World& world, ScriptId player);

}  // namespace morva::blocks
