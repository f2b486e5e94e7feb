#pragma once
// The trading block's record in a world: the platform accounts and friends of the admitted
// players, whether the world runs on a hosted server, the goods each player bought with
// platform credits, and the queue of finished trades and gifts waiting for the platform's trade
// log (at most 4096, the oldest pushed out and counted).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The most records the trade log queue holds.
inline constexpr std::size_t trade_queue_limit = 4096;

/// An admitted player's platform account (none for a guest) and friend accounts.
struct AccountInfo {
    std::optional<std::int64_t> account;
    std::set<std::int64_t> friends;
    bool operator==(const AccountInfo&) const = default;
};

/// The person a limit belongs to: an account (kept across visits) before a bare script id.
struct TraderKey {
    /// 0: an account id; 1: a player's script id.
    int kind = 1;
    std::int64_t id = 0;
    auto operator<=>(const TraderKey&) const = default;
};

/// The trading block's world resource.
struct TradingState {
    std::deque<PendingTrade> requests;
    std::map<ScriptId, AccountInfo> accounts;
    /// Records pushed out of the full queue since the last drain.
    std::size_t dropped = 0;
    bool hosted = false;
    /// Players whose saved credits were read back; only theirs are saved.
    std::set<ScriptId> restored;
    /// Per player, the tick the last played minute was counted at.
    std::map<ScriptId, std::uint32_t> minute_clock;
    /// Per person, the tick of their last trade request.
    std::map<TraderKey, std::uint32_t> last_ask;
    /// Per person, the ticks of their trades and gifts (the hourly limit).
    std::map<TraderKey, std::vector<std::uint32_t>> recent;
    /// Players granted bought coins in the current tick: all their coins count as bought.
    std::set<ScriptId> granted_coins;
    /// Per player, per item id, the copies bought with credits.
    std::map<ScriptId, std::map<std::string, std::int64_t, std::less<>>> credit_items;
    /// Per player, the pets bought with credits.
    std::map<ScriptId, std::set<std::int64_t>> credit_pets;
};

/// The `trading` system's room, kept with the world so that a steady tick allocates nothing.
struct TradingScratch {
    std::vector<ScriptId> players;
};

/// The world's trading record; none before the first write.
const TradingState* trading_state(const world::World& world);

/// The world's trading record for writing, made empty on first use.
TradingState& trading_state_mut(world::World& world);

/// Records an admitted player's account and friends (repeats dropped), replacing an earlier
/// entry of the same id. Only admission calls it; it never marks the world hosted.
void note_player_account(world::World& world, ScriptId player, std::optional<std::int64_t> account,
                         std::span<const std::int64_t> friends);

/// Marks the world as run by a hosted server: from then on a player without an admitted
/// account is a guest and nobody is a friend without the accounts saying so. The hosted
/// server calls it when it builds the world, before anyone joins.
void mark_trading_hosted(world::World& world);

/// Appends a finished trade or gift at the current tick; past the limit the oldest records go
/// and are counted as dropped.
void queue_trade_log(world::World& world, PendingTrade record);

/// Takes up to `n` records from the front of the queue (all without a bound), in queue order.
std::vector<PendingTrade> take_trade_requests(world::World& world, std::optional<std::size_t> n);

/// Puts undelivered records back at the front, ahead of those queued since; the oldest beyond
/// the limit are dropped and counted.
void requeue_trade_requests(world::World& world, std::vector<PendingTrade> records);

/// The number of records dropped since the last call, and the count reset.
std::size_t take_dropped_trade_records(world::World& world);

}  // namespace morva::blocks
