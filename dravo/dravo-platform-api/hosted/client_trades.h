#pragma once
// The hosted trade log request: one batch of completed trades and gifts, written in queue
// order, with the strict reader of the platform's answer.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/records.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

/// One good given in a trade.
struct TradeLogItem {
    std::string kind;  ///< "item", "coins", "pet" or "currency"
    std::string id;    ///< the good's name; may be empty
    std::int64_t count = 0;
    bool operator==(const TradeLogItem&) const = default;
};

/// One completed trade or gift between two accounts.
struct TradeLog {
    std::string kind;     ///< "trade" or "gift"
    std::int64_t at = 0;  ///< when it completed (s since 1970-01-01 UTC)
    std::int64_t a = 0;   ///< the first party's account
    std::int64_t b = 0;   ///< the second party's account
    std::vector<TradeLogItem> a_gives;
    std::vector<TradeLogItem> b_gives;
    bool operator==(const TradeLog&) const = default;
};

/// {"trades":[{"at","kind","a","b","a_gives","b_gives"}...]}, compact.
std::string write_trade_logs(std::span<const TradeLog> trades);

/// The `logged` count of the platform's answer.
std::expected<std::uint32_t, DecodeError> deserialize_trades_posted(std::string_view json);

/// POST /api/hosted/{game}/trades with the batch and its idempotency key.
ApiRequest trades_request(const PlatformClient& client, std::string_view game,
                          std::span<const TradeLog> trades, std::string_view idempotency_key);

}  // namespace dravo::platform_api
