#pragma once
// The trading block's queued record of a finished trade or gift, as the server's platform pass
// takes it from the block's queue to log it.

#include <cstdint>
#include <string>
#include <vector>

namespace morva::blocks {

/// What kind of good changed hands.
enum class TradeGoodKind : std::uint8_t { Item = 0, Coins = 1, Pet = 2, Currency = 3 };

/// One good given.
struct TradeGood {
    std::string name;  ///< may be empty
    std::int64_t amount = 0;
    TradeGoodKind kind = TradeGoodKind::Item;
    bool operator==(const TradeGood&) const = default;
};

/// Whether the record is a trade or a gift.
enum class TradeKind : std::uint8_t { Trade = 0, Gift = 1 };

/// One finished trade or gift between two players.
struct PendingTrade {
    std::vector<TradeGood> a_gives;
    std::vector<TradeGood> b_gives;
    std::uint32_t a = 0;     ///< the first player's character entity (script id)
    std::uint32_t b = 0;     ///< the second player's character entity (script id)
    std::uint32_t tick = 0;  ///< the world tick it completed on
    TradeKind kind = TradeKind::Trade;
    bool operator==(const PendingTrade&) const = default;
};

}  // namespace morva::blocks
