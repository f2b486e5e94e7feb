#pragma once
// A player's open trade as the trading block works with it: the `Trade` record (see
// trading_records.h) read as its partner, offer lines, ready and confirmed marks, version and
// the tick both sides became ready, and written back whole; the partner read in place; the two
// sides of a trade read together, and pet ids read from offer-line texts; the wait before
// Confirm counts.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/trading/offer_reads.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One side of an open trade.
struct OpenTrade {
    ScriptId partner = 0;
    std::vector<OfferedEntry> lines;
    bool ready = false;
    bool confirmed = false;
    std::int64_t version = 0;
    /// The tick both sides became ready; none while they are not (a missing, negative or
    /// non-integer value reads as none).
    std::optional<std::uint32_t> since;
    bool operator==(const OpenTrade&) const = default;
};

/// The player's trade; none without a `Trade` or without a partner in it.
std::optional<OpenTrade> read_trade(const world::World& world, ScriptId player);

/// One offered line of a `Trade`, read where the values are held (valid as they are).
struct OfferedLineView {
    std::string_view kind;
    std::string_view id;
    std::int64_t count = 0;
    std::int64_t tick = 0;
};

/// A player's trade partner and offered lines, read in place for the reads that need a line or
/// two of it (a window entry, one count) rather than the whole record; none as `read_trade`.
struct TradeLinesView {
    ScriptId partner = 0;
    /// The lines `read_trade` gives, in its order.
    std::vector<OfferedLineView> lines;
};
std::optional<TradeLinesView> read_trade_lines(const world::World& world, ScriptId player);

/// The partner of the player's trade, read in place without the rest; none as `read_trade`.
std::optional<ScriptId> trade_partner(const world::World& world, ScriptId player);

/// Writes the whole `Trade` (`since` -1 when absent); false without the kind or when the edit
/// was refused.
bool write_trade(world::World& world, ScriptId player, const OpenTrade& trade);

/// The player's trade and the partner's, only when the partner's trade is with the player.
std::optional<std::pair<OpenTrade, OpenTrade>> trade_pair(const world::World& world,
                                                          ScriptId player);

/// A pet id from an offer line's text: a decimal integer, optionally signed, above 0.
std::optional<std::int64_t> parse_pet_id(std::string_view text);

/// Whether pets take part in trades: the `pets` setting is on and the game uses the pets block.
bool pets_in_trades(const world::World& world);

/// The wait between both sides being ready and Confirm counting: `confirm_seconds` times the
/// tick rate, rounded (halves away from zero) and held to the unsigned 32-bit range.
std::uint32_t confirm_wait_ticks(const world::World& world);

/// Whether the wait after both sides became ready at `since` is over at the current tick.
bool confirm_open(const world::World& world, std::optional<std::uint32_t> since);

}  // namespace morva::blocks
