#pragma once
// What the trade log and the playtest bots read of trades: the logged lines of one side (a
// traded pet as "{kind}#{id}", labelled before it moves), and the compact view of a player's
// open trade that a bot plays from (what it could still offer, the version, both sides' line
// counts and how far the two have got towards the swap).

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/trading/offer_reads.h"
#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One logged line per offered line, in order: the line's id as its label (empty for coins),
/// except a pet of the giver's collection, labelled by its kind and id.
std::vector<TradeGood> trade_log_lines(const world::World& world, ScriptId giver,
                                       const std::vector<OfferedEntry>& lines);

/// A bot's view of its open trade.
struct TradeBotView {
    /// Some bag entry can still be offered; `index` is then the bag index of the one chosen
    /// (items, currencies and pets before coins).
    bool offerable = false;
    std::int64_t index = 0;
    std::int64_t version = 0;
    /// The numbers of lines on the bot's side and on the partner's.
    std::int64_t mine = 0;
    std::int64_t theirs = 0;
    /// 0 not ready; 1 ready, partner not; 2 both ready, Confirm not open yet; 3 Confirm open;
    /// 4 confirmed.
    std::uint8_t stage = 0;
    bool operator==(const TradeBotView&) const = default;
};

/// The view of the player's trade; none when the player or the partner has no `Trade`.
std::optional<TradeBotView> trade_for_bot(const world::World& world, ScriptId player);

}  // namespace morva::blocks
