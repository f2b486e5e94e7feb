#pragma once
// The trading block's records: its components (`Trade`, `TradeRequest`, `Trader`) and its
// events' payloads, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults. Also the one field the block reads of the inventory's `Changed`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The most of one good a line, a gift or a `Trader` count holds.
inline constexpr std::int64_t trade_count_limit = 1000000000;

/// A player's `Trade`: the partner, the offered lines as parallel lists (kind name, id, count,
/// the tick of the line's last change), the ready and confirmed marks, the trade's version and
/// the tick both sides became ready (-1 while they are not).
struct TradeRecord {
    std::optional<ScriptId> with;
    std::vector<std::string> kinds;
    std::vector<std::string> ids;
    std::vector<std::int64_t> counts;
    std::vector<std::int64_t> ticks;
    bool ready = false;
    bool confirmed = false;
    std::int64_t version = 0;
    std::int64_t since = -1;
    bool operator==(const TradeRecord&) const = default;
    static const FieldTable<TradeRecord>& table();
};

/// A player's `TradeRequest`: the asked player and the tick the request runs out at.
struct TradeRequestRecord {
    std::optional<ScriptId> to;
    std::int64_t until = 0;
    bool operator==(const TradeRequestRecord&) const = default;
    static const FieldTable<TradeRequestRecord>& table();
};

/// A player's `Trader`: minutes played and the coins held that were bought with credits.
struct TraderRecord {
    std::int64_t minutes = 0;
    std::int64_t credit_coins = 0;
    bool operator==(const TraderRecord&) const = default;
    static const FieldTable<TraderRecord>& table();
};

/// `Requested`: one player asked another.
struct TradeAsked {
    std::optional<ScriptId> from;
    std::optional<ScriptId> to;
    bool operator==(const TradeAsked&) const = default;
    static const FieldTable<TradeAsked>& table();
};

/// `Started`: the asker and the player who took the request.
struct TradeStarted {
    std::optional<ScriptId> a;
    std::optional<ScriptId> b;
    bool operator==(const TradeStarted&) const = default;
    static const FieldTable<TradeStarted>& table();
};

/// `Changed`: the player whose offer changed and the version both sides moved to.
struct TradeChanged {
    std::optional<ScriptId> player;
    std::int64_t version = 0;
    bool operator==(const TradeChanged&) const = default;
    static const FieldTable<TradeChanged>& table();
};

/// `Ready`: a player's ready mark set or cleared.
struct TradeReady {
    std::optional<ScriptId> player;
    bool on = false;
    bool operator==(const TradeReady&) const = default;
    static const FieldTable<TradeReady>& table();
};

/// `Confirmed`: the player who confirmed.
struct TradeConfirmed {
    std::optional<ScriptId> player;
    bool operator==(const TradeConfirmed&) const = default;
    static const FieldTable<TradeConfirmed>& table();
};

/// `Completed`: both players and what each gave, as parallel kind names, ids and counts.
struct TradeCompleted {
    std::optional<ScriptId> a;
    std::optional<ScriptId> b;
    std::vector<std::string> kinds_a;
    std::vector<std::string> ids_a;
    std::vector<std::int64_t> counts_a;
    std::vector<std::string> kinds_b;
    std::vector<std::string> ids_b;
    std::vector<std::int64_t> counts_b;
    bool operator==(const TradeCompleted&) const = default;
    static const FieldTable<TradeCompleted>& table();
};

/// `Cancelled`: who ended a trade or request, the other player and why.
struct TradeCancelled {
    std::optional<ScriptId> by;
    std::optional<ScriptId> other;
    std::string reason;
    bool operator==(const TradeCancelled&) const = default;
    static const FieldTable<TradeCancelled>& table();
};

/// `Gifted`: one good given outright.
struct TradeGifted {
    std::optional<ScriptId> from;
    std::optional<ScriptId> to;
    std::string kind;
    std::string id;
    std::int64_t count = 0;
    bool operator==(const TradeGifted&) const = default;
    static const FieldTable<TradeGifted>& table();
};

/// `Refused`: what a player asked for did not happen, why, and whom the reason is about.
struct TradeRefused {
    std::optional<ScriptId> player;
    std::string reason;
    std::optional<ScriptId> subject;
    bool operator==(const TradeRefused&) const = default;
    static const FieldTable<TradeRefused>& table();
};

/// The inventory's `Changed` as the trading block reads it: the player whose bag changed.
struct BagChanged {
    std::optional<ScriptId> player;
    bool operator==(const BagChanged&) const = default;
    static const FieldTable<BagChanged>& table();
};

}  // namespace morva::blocks
