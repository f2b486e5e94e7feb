#pragma once
// The room's platform services: the runtime their tasks run on and the state of each service
// (billboard ad, leaderboards, trade logs, commerce), each absent as the server and the game
// make it. Made at server start; the platform pass only reads and updates them.

#include <optional>
#include <vector>

#include "dravo/dravo-server/billboards/billboard_link.h"
#include "dravo/dravo-server/commerce/commerce_link.h"
#include "dravo/dravo-server/commerce/service_links.h"
#include "dravo/dravo-server/leaderboards/leaderboard_service.h"
#include "dravo/dravo-server/trades/trade_service.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// Every platform service of the room.
struct PlatformServices {
    /// The server's runtime, on which the services' tasks run; none: no task starts.
    boost::asio::io_context* runtime = nullptr;
    /// The time limit of each service request.
    std::chrono::seconds request_limit = service_request_limit;
    std::optional<BillboardLink> billboard;
    LeaderboardService leaderboards;
    /// Present on a hosted server whose game uses the trading block.
    std::optional<HostedTrades> trades;
    std::optional<CommerceLink> commerce;
    /// The pass's account pairs, kept between passes so that a pass allocates nothing.
    std::vector<AccountPair> pairs;
};

}  // namespace dravo::server
