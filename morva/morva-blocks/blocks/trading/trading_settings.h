#pragma once
// The trading block's settings as the checks read them, and the check of what may be traded.

#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// What the trading settings say may and may not change hands.
struct TradingSettings {
    /// Item ids that may be traded.
    std::vector<std::string> tradable;
    /// Item ids that never may.
    std::vector<std::string> locked;
    /// Whether the pets block's pets trade.
    bool pets = false;
};

/// The trading settings (values in declaration order) read by position; never fails.
TradingSettings trading_settings(std::span<const Value> settings);

/// Tradable and locked ids are plain ids, nothing credits buy is tradable, trading pets needs
/// the pets block, and every plain commerce product says what it grants.
void check_trading_settings(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin> pins,
                            dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
