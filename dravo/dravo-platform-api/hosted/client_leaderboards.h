#pragma once
// The hosted leaderboard requests: one post of a release's scores and badges, and one query per
// board page, with the bodies they carry and the strict readers of their answers. A score that
// is not finite goes out as null.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/records.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

/// A board as the platform keeps it.
struct BoardDefinition {
    std::string id;
    std::string order;                 ///< "asc" or "desc"
    std::string keep;                  ///< "best", "latest" or "sum"
    std::vector<std::string> periods;  ///< each "all", "daily" or "weekly"
    bool operator==(const BoardDefinition&) const = default;
};

/// One score of an account on a board.
struct ScorePost {
    std::int64_t account = 0;
    BoardDefinition board;
    double value = 0;
};

/// One badge an account earned.
struct BadgePost {
    std::int64_t account = 0;
    std::string achievement;
};

/// The body of one score post.
struct BoardsPost {
    std::vector<ScorePost> scores;
    std::vector<BadgePost> badges;
};

/// The platform's answer for one posted score.
struct ScoreResult {
    bool kept = false;
    bool new_best = false;  ///< a new best of its player on that board
    bool operator==(const ScoreResult&) const = default;
};

/// One page asked of a board.
struct PageQuery {
    BoardDefinition board;
    std::string period;  ///< "all", "daily" or "weekly"
    std::string scope;   ///< "top", "around" or "friends"
    std::optional<std::int64_t> account;
    std::uint32_t n = 0;  ///< rows asked for
};

/// One row of a page.
struct BoardRow {
    std::uint32_t rank = 0;
    std::int64_t account = 0;
    std::string name;
    double value = 0;
    bool operator==(const BoardRow&) const = default;
};

/// A page of a board and the asking player's own row.
struct BoardPageInfo {
    std::vector<BoardRow> rows;
    std::optional<BoardRow> mine;
    bool operator==(const BoardPageInfo&) const = default;
};

/// {"scores":[{"account","board","value"}...],"badges":[{"account","achievement"}...]}
std::string write_boards_post(const BoardsPost& body);
/// {"board","period","scope","account","n"}
std::string write_page_query(const PageQuery& query);

/// The results of a score post, in the order of the posts.
std::expected<std::vector<ScoreResult>, DecodeError> deserialize_boards_posted(
    std::string_view json);
/// One page of a board.
std::expected<BoardPageInfo, DecodeError> deserialize_board_page(std::string_view json);

/// POST /api/hosted/{game}/leaderboards with the body and the batch's idempotency key.
ApiRequest board_post_request(const PlatformClient& client, std::string_view game,
                              const BoardsPost& body, std::string_view idempotency_key);
/// POST /api/hosted/{game}/leaderboards/query.
ApiRequest board_query_request(const PlatformClient& client, std::string_view game,
                               const PageQuery& query);

}  // namespace dravo::platform_api
