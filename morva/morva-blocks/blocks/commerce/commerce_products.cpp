#include "morva/morva-blocks/blocks/commerce/commerce_products.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// Positions of the commerce settings read here.
constexpr std::size_t products_at = 0, names_at = 1, prices_at = 2, kinds_at = 3, grants_at = 4,
                      amounts_at = 5, grants_currency_at = 6;

const Value* list_item(std::span<const Value> settings, std::size_t list, std::size_t at) {
    const ValueList* items = list < settings.size() ? settings[list].as_list() : nullptr;
    return items && at < items->size() ? &(*items)[at] : nullptr;
}

std::size_t list_size(std::span<const Value> settings, std::size_t list) {
    const ValueList* items = list < settings.size() ? settings[list].as_list() : nullptr;
    return items ? items->size() : 0;
}

std::string declared_text(const std::vector<std::string>& declared) {
    return declared.empty() ? "no [[currencies]]" : fmt::format("{}", fmt::join(declared, ", "));
}

}  // namespace

std::vector<Product> commerce_products(std::span<const Value> settings) {
    std::vector<Product> products;
    for (std::size_t p = 0; p < list_size(settings, products_at); ++p) {
        const std::string_view id = text_of(list_item(settings, products_at, p));
        if (!is_plain_id(id)) continue;
        if (std::any_of(products.begin(), products.end(),
                        [&](const Product& earlier) { return earlier.id == id; })) {
            continue;
        }
        Product product;
        product.id = id;
        const std::string_view kind = text_of(list_item(settings, kinds_at, p));
        product.kind = kind == "ad"     ? ProductClass::ad
                       : kind == "pass" ? ProductClass::pass
                                        : ProductClass::plain;
        if (product.kind != ProductClass::ad) {
            product.price = int_of(list_item(settings, prices_at, p), 0);
            if (product.price < 1) continue;
        }
        const std::string_view name = text_of(list_item(settings, names_at, p));
        product.name = name.empty() ? product.id : std::string(name);
        products.push_back(std::move(product));
    }
    return products;
}

std::vector<CommerceProduct> read_commerce_products(std::span<const Value> settings) {
    std::vector<CommerceProduct> products;
    for (std::size_t p = 0; p < list_size(settings, products_at); ++p) {
        const std::string_view id = text_of(list_item(settings, products_at, p));
        if (id.empty()) continue;
        const std::string_view kind = text_of(list_item(settings, kinds_at, p));
        products.push_back({std::string(id), kind == "pass" ? ProductClass::pass
                                             : kind == "ad" ? ProductClass::ad
                                                            : ProductClass::plain});
    }
    return products;
}

std::vector<std::string> commerce_credit_items(std::span<const Value> settings) {
    std::vector<std::string> items;
    auto add = [&](std::string text) {
        if (!text.empty() && !holds_text(items, text)) items.push_back(std::move(text));
    };
    for (std::size_t p = 0; p < list_size(settings, grants_at); ++p)
        add(std::string(text_of(list_item(settings, grants_at, p))));
    for (std::size_t p = 0; p < list_size(settings, products_at); ++p)
        add(std::string(text_of(list_item(settings, products_at, p))));
    for (const auto& [position, currency] : commerce_granted_currencies(settings))
        add("currency:" + currency);
    return items;
}

std::optional<ProductGrant> commerce_product_grant(std::span<const Value> settings,
                                                   std::string_view product) {
    for (std::size_t p = 0; p < list_size(settings, products_at); ++p) {
        if (text_of(list_item(settings, products_at, p)) != product) continue;
        const std::int64_t amount =
            std::max<std::int64_t>(1, int_of(list_item(settings, amounts_at, p), 1));
        const std::string_view currency = text_of(list_item(settings, grants_currency_at, p));
        if (!currency.empty()) return ProductGrant{"currency:" + std::string(currency), amount};
        const std::string_view item = text_of(list_item(settings, grants_at, p));
        if (!item.empty()) return ProductGrant{std::string(item), amount};
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::pair<std::size_t, std::string>> commerce_granted_currencies(
    std::span<const Value> settings) {
    std::vector<std::pair<std::size_t, std::string>> granted;
    if (settings.size() <= grants_currency_at) return granted;
    const std::size_t n =
        std::min(list_size(settings, products_at), list_size(settings, grants_currency_at));
    for (std::size_t p = 0; p < n; ++p) {
        const std::string_view currency = text_of(list_item(settings, grants_currency_at, p));
        if (!currency.empty()) granted.emplace_back(p, std::string(currency));
    }
    return granted;
}

void check_purchase_settings(std::span<BlockConfig> configs,
                             std::span<const dravo::package::BlockPin>, Issues& problems, Issues&) {
    const BlockConfig* currency = find_config(configs, "currency");
    const std::span<const ValueList> currency_rows =
        currency ? rows_at(*currency, 0) : std::span<const ValueList>{};
    std::vector<std::string> declared;
    for (const ValueList& row : currency_rows) declared.emplace_back(text_of(item_at(row, 0)));

    if (const BlockConfig* commerce = find_config(configs, "commerce")) {
        const std::span<const Value> settings = commerce->settings;
        for (const auto& [p, id] : commerce_granted_currencies(settings)) {
            const std::string path =
                fmt::format("{}: blocks.commerce.settings.grants_currency[{}]", manifest_name, p);
            if (!holds_text(declared, id)) {
                problems.push_back({path, fmt::format("\"{}\" is not a declared currency (the "
                                                      "game declares {})",
                                                      id, declared_text(declared))});
                continue;
            }
            if (settings.size() > grants_currency_at &&
                !text_of(list_item(settings, grants_at, p)).empty()) {
                problems.push_back(
                    {path, fmt::format("product {} grants an item and \"{}\": pick one", p, id)});
                continue;
            }
            for (const ValueList& row : currency_rows) {
                if (text_of(item_at(row, 0)) != id) continue;
                if (row.size() >= 6 && bool_of(&row[5])) {
                    problems.push_back(
                        {path, fmt::format("\"{}\" is bought with credits, so it can't be "
                                           "`tradeable`",
                                           id)});
                }
                break;
            }
        }
    }

    if (const BlockConfig* build = find_config(configs, "build")) {
        const std::span<const ValueList> placeables = rows_at(*build, 0);
        for (std::size_t i = 0; i < placeables.size(); ++i) {
            if (placeables[i].size() < 14) continue;
            const std::string_view price = text_of(&placeables[i][13]);
            if (price.empty() || holds_text(declared, price)) continue;
            problems.push_back(
                {fmt::format("{}: placeables[{}].price_currency", manifest_name, i),
                 fmt::format("\"{}\" is not a declared currency (the game declares {})", price,
                             declared_text(declared))});
        }
    }
}

}  // namespace morva::blocks
