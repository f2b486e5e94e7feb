/*
 * Checks the trading settings of a game, alone and against its commerce and pets blocks, and adds
 * a problem for each fault found instead of stopping at the first. The commerce checks serve to
 * keep things bought with credits out of trades, which works only if trading can tell what a
 * product gives.
 */
#include "morva/morva-blocks/blocks/trading/trading_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

void check_trading_settings(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin>, Issues& problems, Issues&) {
    const BlockConfig* trading = find_config(configs, "trading");
    if (!trading) return;
    const TradingSettings settings = trading_settings_table().read(trading->settings);
    const BlockConfig* commerce = find_config(configs, "commerce");
    auto path = [](std::string_view setting) {
        return fmt::format("{}: blocks.trading.{}", manifest_name, setting);
    };
    // The pairs carry pointers, so neither list is copied. An id such as "Iron Sword" is reported
    // for its capitals and its space, once for each place it is listed.
    for (const auto& [setting, ids] :
         {std::pair{"tradable", &settings.tradable}, std::pair{"locked", &settings.locked}}) {
        for (const std::string& id : *ids) {
            if (is_plain_id(id)) continue;
            problems.push_back(
                {path(setting),
                 fmt::format("\"{}\" is not an item id ([a-z0-9_], 1 to 32 bytes)", id)});
        }
    }
    // Stays empty without a commerce block, which skips both credit checks below.
    const std::optional<CommerceSettings> commerce_settings =
        commerce ? std::optional(commerce_settings_table().read(commerce->settings)) : std::nullopt;
    if (commerce_settings) {
        const std::vector<std::string> credit_items = commerce_credit_items(*commerce_settings);
        for (const std::string& id : settings.tradable) {
            if (!holds_text(credit_items, id)) continue;
            problems.push_back({path("tradable"),
                                fmt::format("\"{}\" is bought with credits (commerce), and things "
                                            "bought with credits can't be traded",
                                            id)});
        }
    }
    if (settings.pets && !find_config(configs, "pets")) {
        problems.push_back(
            {path("pets"), "pets = true trades the pets block's pets: add [blocks.pets]"});
    }
    if (commerce_settings) {
        for (const CommerceProduct& product : read_commerce_products(*commerce_settings)) {
            // Products of other classes are passed over. A plain one needs a grant: with none,
            // nothing tells which goods came from credits, so the problem is filed under
            // commerce's `grants`, where the answer belongs, and not under trading.
            if (product.kind != ProductClass::plain) continue;
            if (commerce_product_grant(*commerce_settings, product.id)) continue;
            problems.push_back(
                {fmt::format("{}: blocks.commerce.grants", manifest_name),
                 fmt::format("commerce product \"{}\" gives nothing the trading block can see: "
                             "set what it gives in `grants`, so it stays out of trades",
                             product.id)});
        }
    }
}

}  // namespace morva::blocks
