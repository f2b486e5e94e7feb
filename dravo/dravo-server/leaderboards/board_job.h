#pragma once
// The records of the leaderboard service: a board's definition as the platform keeps it, the
// batch of scores and badges of one release, the page queries of a job, and the answers the
// leaderboard task sends back to the room.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravo/dravo-platform-api/hosted/client_leaderboards.h"
#include "dravo/dravo-server/commerce/service_links.h"
#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"

namespace dravo::server {

/// The names of period indices 0 to 2: "all", "daily", "weekly".
std::string_view period_name(std::uint8_t period);
/// The names of scope indices 0 to 2: "top", "around", "friends".
std::string_view scope_name(std::uint8_t scope);

/// The board as the platform keeps it: its id, then order, keep and periods by name.
platform_api::BoardDefinition board_definition(const morva::blocks::BoardSpec& board);

/// The scores and badges of one release that had accounts, with the records behind them and
/// the key they keep over every attempt.
struct ScoreBatch {
    std::vector<platform_api::ScorePost> posts;
    std::vector<platform_api::BadgePost> badge_posts;
    /// The records behind the posts, same order and length.
    std::vector<morva::blocks::PendingScore> scores;
    std::vector<morva::blocks::PendingBadge> badges;
    std::string key;
    /// The batch goes as the retry of a service that is backing off.
    bool probe = false;

    bool empty() const { return posts.empty() && badge_posts.empty(); }
};

/// One page query of a job.
struct BoardQuery {
    /// The asking player's account, for the rows' mine flags.
    std::optional<std::int64_t> account;
    std::uint64_t query = 0;
    /// None when the query cannot be asked (around or friends without an account).
    std::optional<platform_api::PageQuery> request;
};

/// What the leaderboard task sends back.
namespace board_answer {
/// A score was a new best of its player.
struct NewBest {
    std::string board;
    double value = 0;
    std::uint32_t player = 0;
};
/// A page for a query.
struct Page {
    morva::blocks::BoardPage page;
};
/// The page of a query could not be had.
struct PageFailed {
    std::uint64_t query = 0;
};
/// The batch's post failed in a way worth trying again: it comes back whole, key and all.
struct Retry {
    ScoreBatch batch;
};
/// The batch's post was answered (kept or refused): no retry.
struct Posted {
    bool probe = false;
};
}  // namespace board_answer

using BoardAnswer =
    std::variant<board_answer::NewBest, board_answer::Page, board_answer::PageFailed,
                 board_answer::Retry, board_answer::Posted>;

/// One leaderboard task's work: at most one post, then each query in order.
struct BoardJob {
    ScoreBatch batch;
    std::vector<BoardQuery> queries;
    platform_api::PlatformClient client;
    std::string game;
    ServiceSender<BoardAnswer> answers;
    /// The time limit of each request.
    std::chrono::seconds limit = service_request_limit;
};

}  // namespace dravo::server
