#pragma once
// Trade logs: every finished trade and gift of a game that uses the trading block is logged.
// A hosted server posts them to the platform in batches of at most 256, one task per batch; a
// batch that fails for a reason worth retrying comes back whole and goes again with the same
// key, paced by the backoff, while new trades wait in the block's queue. Without a platform
// each trade becomes one console line.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-platform-api/hosted/client_trades.h"
#include "dravo/dravo-server/commerce/service_links.h"
#include "dravo/dravo-server/session/options.h"
#include "morva/morva-blocks/blocks/trading/pending_trade.h"

namespace dravo::server {

struct Room;

/// The most trades one request carries.
inline constexpr std::size_t trade_batch_limit = 256;

/// One batch of trade logs with the queued records behind them and the key they keep over
/// every attempt.
struct TradeBatch {
    std::vector<platform_api::TradeLog> logs;
    std::vector<morva::blocks::PendingTrade> trades;
    std::string key;
    /// The batch goes as the retry of a service that is backing off.
    bool probe = false;
};

/// What a trade-log task sends back: the batch for a retry, or that it was answered.
struct TradeAnswer {
    std::optional<TradeBatch> retry;
    bool probe = false;
};

/// The hosted trade service.
struct HostedTrades {
    ServiceHandle<TradeAnswer> handle;
    /// Batches that came back for a retry, oldest first.
    std::deque<TradeBatch> retries;
    RetryBackoff backoff;
};

/// The hosted handle of a hosted server (platform address and host token); none otherwise.
std::optional<ServiceHandle<TradeAnswer>> open_trade_service(const ServerOptions& options);

/// Keeps the handle when the game uses the trading block (replacing an earlier one).
void set_trade_service(Room& room, std::optional<ServiceHandle<TradeAnswer>> handle);

/// POST the batch; a status of 1 to 499 drops it ("warning: logging trades: {}"), no answer or
/// a status of 500 and above sends it back ("warning: logging trades (will retry): {}").
boost::asio::awaitable<void> post_trades(platform_api::PlatformClient client, std::string game,
                                         ServiceSender<TradeAnswer> out, TradeBatch batch,
                                         std::chrono::seconds limit = service_request_limit);

/// A side's goods as text: "{amount} {name}" (the kind's name for an empty name) joined by
/// ", ", or "nothing".
std::string describe_trade_items(std::span<const morva::blocks::TradeGood> goods);

/// The log of one trade: `at` is `now_unix` minus the trade's age in whole seconds.
platform_api::TradeLog trade_log(const morva::blocks::PendingTrade& trade, std::int64_t a,
                                 std::int64_t b, std::int64_t now_unix, std::uint32_t tick,
                                 std::uint32_t tick_hz);

/// The pass's trade step, when the game uses the trading block: the hosted batches, or the
/// console lines of a local server.
void trades_step(Room& room, std::span<const AccountPair> pairs, std::uint32_t tick,
                 std::chrono::steady_clock::time_point now);

}  // namespace dravo::server
