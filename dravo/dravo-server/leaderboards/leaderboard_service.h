#pragma once
// The leaderboard service: local play exchanges the leaderboards block's scores with its local
// board store; a hosted server posts each release of the block's queue to the platform and asks
// for pages, in one task per release. A post that fails for a reason worth retrying comes back
// whole and goes again with the same key, paced by the backoff; meanwhile new scores wait in
// the block's queue.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <variant>

#include "dravo/dravo-server/commerce/service_links.h"
#include "dravo/dravo-server/leaderboards/board_job.h"
#include "dravo/dravo-server/session/options.h"

namespace dravo::server {

struct Room;

/// The block's own local board store serves the game (it comes bound with the block's calls).
struct LocalLeaderboards {};

/// The platform keeps the game's boards.
struct HostedLeaderboards {
    ServiceHandle<BoardAnswer> handle;
    /// Batches that came back for a retry, oldest first.
    std::deque<ScoreBatch> retries;
    RetryBackoff backoff;
};

/// None (the game has no leaderboards block), local, or hosted.
using LeaderboardService = std::variant<std::monostate, LocalLeaderboards, HostedLeaderboards>;

/// The hosted handle of a hosted server (platform address and host token); none otherwise.
std::optional<ServiceHandle<BoardAnswer>> open_leaderboard_service(const ServerOptions& options);

/// Posts the job's scores and badges (when it has any), then asks each query in order, sending
/// every outcome back on the job's channel.
boost::asio::awaitable<void> run_leaderboard_job(BoardJob job);

/// The pass's leaderboard step: the local exchange, or the hosted answers and the next job.
void leaderboards_step(Room& room, std::span<const AccountPair> pairs,
                       std::chrono::steady_clock::time_point now);

}  // namespace dravo::server
