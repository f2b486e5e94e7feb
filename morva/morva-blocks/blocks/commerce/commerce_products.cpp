/*
 * Turns the parallel settings lists into products, grants and credit items by walking `products`
 * and reading the other lists at the same position. Because position is the sole link between the
 * lists, entries that are skipped still use up their place. `commerce_granted_currencies` feeds
 * both the list of credit items and the settings check, while the "currency:" prefix keeps
 * currency grants apart from item grants. The check collects the declared currency ids first, then
 * tests product grants and placeable prices against them, and reports through the problems list
 * instead of stopping at the first one.
 */
#include "morva/morva-blocks/blocks/commerce/commerce_products.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// The entry at a position of one of the parallel lists; empty (or 0) past its end.
template <typename T>
T entry(const std::vector<T>& list, std::size_t at) {
    return at < list.size() ? list[at] : T{};
}

// Falls back to plain for an empty, missing or unknown kind; the match is exact, so "Pass" also
// reads as plain.
ProductClass class_of(std::string_view kind) {
    return kind == "ad"     ? ProductClass::ad
           : kind == "pass" ? ProductClass::pass
                            : ProductClass::plain;
}

// The tail of both "not a declared currency" messages: the ids joined with commas, or a fixed
// phrase so that the sentence still reads when none are declared.
std::string declared_text(const std::vector<std::string>& declared) {
    return declared.empty() ? "no [[currencies]]" : fmt::format("{}", fmt::join(declared, ", "));
}

}  // namespace

std::vector<Product> commerce_products(const CommerceSettings& settings) {
    std::vector<Product> products;
    for (std::size_t p = 0; p < settings.products.size(); ++p) {
        const std::string& id = settings.products[p];
        if (!is_plain_id(id)) continue;
        // Compares with the products kept so far, not with all earlier entries. An id whose first
        // entry was dropped for its price is still free: "a" at price 0 and then "a" at price 5
        // yields one product at 5.
        if (std::any_of(products.begin(), products.end(),
                        [&](const Product& earlier) { return earlier.id == id; })) {
            continue;
        }
        Product product;
        product.id = id;
        product.kind = class_of(entry(settings.kinds, p));
        if (product.kind != ProductClass::ad) {
            product.price = entry(settings.prices, p);
            // A list that is too short reads as 0 here, so a missing price drops the product just
            // as a price of 0 or less does. An ad skips this block and keeps price 0 even if
            // `prices` has an entry for it.
            if (product.price < 1) continue;
        }
        const std::string name = entry(settings.names, p);
        product.name = name.empty() ? product.id : name;
        products.push_back(std::move(product));
    }
    return products;
}

// Looser than `commerce_products`: repeated ids, ids that are not plain and products without a
// price all stay in, and only empty entries are dropped.
std::vector<CommerceProduct> read_commerce_products(const CommerceSettings& settings) {
    std::vector<CommerceProduct> products;
    for (std::size_t p = 0; p < settings.products.size(); ++p) {
        const std::string& id = settings.products[p];
        if (id.empty()) continue;
        products.push_back({id, class_of(entry(settings.kinds, p))});
    }
    return products;
}

std::vector<std::string> commerce_credit_items(const CommerceSettings& settings) {
    std::vector<std::string> items;
    // Keeps the first occurrence, so an item named by two products is listed once, at its earliest
    // place.
    auto add = [&](const std::string& text) {
        if (!text.empty() && !holds_text(items, text)) items.push_back(text);
    };
    for (const std::string& grant : settings.grants) add(grant);
    for (const std::string& product : settings.products) add(product);
    for (const auto& [position, currency] : commerce_granted_currencies(settings))
        add("currency:" + currency);
    return items;
}

std::optional<ProductGrant> commerce_product_grant(const CommerceSettings& settings,
                                                   std::string_view product) {
    for (std::size_t p = 0; p < settings.products.size(); ++p) {
        if (settings.products[p] != product) continue;
        // A missing amount counts as 1, and a zero or negative one is raised to 1. With amounts
        // [3, 0], positions 0, 1 and 2 give 3, 1 and 1.
        const std::int64_t amount =
            p < settings.amounts.size() ? std::max<std::int64_t>(1, settings.amounts[p]) : 1;
        const std::string currency = entry(settings.grants_currency, p);
        // The currency is looked at first, so it wins over an item at the same position;
        // `check_purchase_settings` reports such a pair as a problem.
        if (!currency.empty()) return ProductGrant{"currency:" + currency, amount};
        const std::string item = entry(settings.grants, p);
        if (!item.empty()) return ProductGrant{item, amount};
        // The first entry with the id settles the answer; a later repeat is not consulted even
        // when this one grants nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::pair<std::size_t, std::string>> commerce_granted_currencies(
    const CommerceSettings& settings) {
    std::vector<std::pair<std::size_t, std::string>> granted;
    // Stops at the shorter list: with two products and four currency entries, positions 2 and 3
    // belong to no product and are ignored.
    const std::size_t n = std::min(settings.products.size(), settings.grants_currency.size());
    for (std::size_t p = 0; p < n; ++p) {
        const std::string& currency = settings.grants_currency[p];
        if (!currency.empty()) granted.emplace_back(p, currency);
    }
    return granted;
}

void check_purchase_settings(std::span<BlockConfig> configs,
                             std::span<const dravo::package::BlockPin>, Issues& problems, Issues&) {
    const BlockConfig* currency = find_config(configs, "currency");
    // Without a currency block the list stays empty, so every currency named below is reported as
    // undeclared.
    const std::vector<CurrencyDef> currency_rows =
        currency ? records_named<CurrencyDef>(*currency, "currencies") : std::vector<CurrencyDef>{};
    std::vector<std::string> declared;
    for (const CurrencyDef& row : currency_rows) declared.push_back(row.id);

    if (const BlockConfig* commerce = find_config(configs, "commerce")) {
        const CommerceSettings settings = CommerceSettings::table().read(commerce->settings);
        for (const auto& [p, id] : commerce_granted_currencies(settings)) {
            const std::string path =
                fmt::format("{}: blocks.commerce.settings.grants_currency[{}]", manifest_name, p);
            if (!holds_text(declared, id)) {
                problems.push_back({path, fmt::format("\"{}\" is not a declared currency (the "
                                                      "game declares {})",
                                                      id, declared_text(declared))});
                // Each position yields at most one problem: an undeclared currency ends its checks
                // here, before the item clash and the tradeable test.
                continue;
            }
            if (!entry(settings.grants, p).empty()) {
                problems.push_back(
                    {path, fmt::format("product {} grants an item and \"{}\": pick one", p, id)});
                continue;
            }
            for (const CurrencyDef& row : currency_rows) {
                if (row.id != id) continue;
                if (row.tradeable) {
                    problems.push_back(
                        {path, fmt::format("\"{}\" is bought with credits, so it can't be "
                                           "`tradeable`",
                                           id)});
                }
                // Ids are matched against the first row that has them, so a repeated row can't add
                // a second message.
                break;
            }
        }
    }

    if (const BlockConfig* build = find_config(configs, "build")) {
        const std::span<const ValueList> placeables = rows_named(*build, "placeables");
        for (std::size_t i = 0; i < placeables.size(); ++i) {
            const std::string_view price = field_of(placeables[i], &PlaceableRow::price_currency);
            // An empty `price_currency` names no currency and is therefore not an error.
            if (price.empty() || holds_text(declared, price)) continue;
            problems.push_back(
                {fmt::format("{}: placeables[{}].price_currency", manifest_name, i),
                 fmt::format("\"{}\" is not a declared currency (the game declares {})", price,
                             declared_text(declared))});
        }
    }
}

}  // namespace morva::blocks
