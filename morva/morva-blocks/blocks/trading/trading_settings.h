#pragma once
// The trading block's settings as the checks read them, and the check of what may be traded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The trading settings as every trading rule reads them; the member initialisers are the
/// declared defaults.
struct TradingSettings {
    bool trade = true;
    bool gift = true;
    /// Item ids that may be traded; empty: every item that is not locked.
    std::vector<std::string> tradable;
    /// Item ids that never may.
    std::vector<std::string> locked;
    /// The coins' name in the rules and texts; empty keeps coins out of trades.
    std::string currency = "coins";
    /// Whether the pets block's pets trade.
    bool pets = false;
    /// Metres within which two players must stand; 0: anywhere.
    double range = 0;
    /// Minutes a player must have played before trading.
    std::int64_t min_minutes = 10;
    bool gift_friends_only = true;
    /// The most different entries one side may offer.
    std::int64_t max_offer = 8;
    /// Seconds between both sides being ready and Confirm counting.
    double confirm_seconds = 3;
    bool ui = true;
    bool operator==(const TradingSettings&) const = default;
};

/// The settings' table, in declaration order, from which the declaration's fields, the
/// defaults and the reader all come.
const FieldTable<TradingSettings>& trading_settings_table();

/// Tradable and locked ids are plain ids, nothing credits buy is tradable, trading pets needs
/// the pets block, and every plain commerce product says what it grants.
void check_trading_settings(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin> pins,
                            dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
