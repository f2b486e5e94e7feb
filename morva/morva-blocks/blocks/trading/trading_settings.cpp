#include "morva/morva-blocks/blocks/trading/trading_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {}  // namespace

TradingSettings trading_settings(std::span<const Value> settings) {
    TradingSettings out;
    out.trade = bool_of(item_at(settings, 0), true);
    out.gift = bool_of(item_at(settings, 1), true);
    out.tradable = list_texts(item_at(settings, 2));
    out.locked = list_texts(item_at(settings, 3));
    if (const Value* currency = item_at(settings, 4); currency && currency->as_str()) {
        out.currency = *currency->as_str();
    }
    out.pets = bool_of(item_at(settings, 5), false);
    out.range = number_of(item_at(settings, 6)).value_or(0);
    if (const Value* minutes = item_at(settings, 7); minutes && minutes->as_int()) {
        out.min_minutes = std::max<std::int64_t>(*minutes->as_int(), 0);
    }
    out.gift_friends_only = bool_of(item_at(settings, 8), true);
    if (const Value* most = item_at(settings, 9); most && most->as_int()) {
        out.max_offer = std::clamp<std::int64_t>(*most->as_int(), 1, 16);
    }
    if (auto confirm = number_of(item_at(settings, 10))) {
        out.confirm_seconds = std::clamp(*confirm, 2.0, 10.0);
    }
    out.ui = bool_of(item_at(settings, 11), true);
    return out;
}

void check_trading_settings(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin>, Issues& problems, Issues&) {
    const BlockConfig* trading = find_config(configs, "trading");
    if (!trading) return;
    const TradingSettings settings = trading_settings(trading->settings);
    const BlockConfig* commerce = find_config(configs, "commerce");
    auto path = [](std::string_view setting) {
        return fmt::format("{}: blocks.trading.{}", manifest_name, setting);
    };
    for (const auto& [setting, ids] :
         {std::pair{"tradable", &settings.tradable}, std::pair{"locked", &settings.locked}}) {
        for (const std::string& id : *ids) {
            if (is_plain_id(id)) continue;
            problems.push_back(
                {path(setting),
                 fmt::format("\"{}\" is not an item id ([a-z0-9_], 1 to 32 bytes)", id)});
        }
    }
    if (commerce) {
        const std::vector<std::string> credit_items = commerce_credit_items(commerce->settings);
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
    if (commerce) {
        for (const CommerceProduct& product : read_commerce_products(commerce->settings)) {
            if (product.kind != ProductClass::plain) continue;
            if (commerce_product_grant(commerce->settings, product.id)) continue;
            problems.push_back(
                {fmt::format("{}: blocks.commerce.grants", manifest_name),
                 fmt::format("commerce product \"{}\" gives nothing the trading block can see: "
                             "set what it gives in `grants`, so it stays out of trades",
                             product.id)});
        }
    }
}

}  // namespace morva::blocks
