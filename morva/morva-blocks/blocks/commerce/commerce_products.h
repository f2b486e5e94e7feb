#pragma once
// The commerce block's products as its settings describe them (parallel lists by product
// position), what credits buy, and the check of the currencies that products and placeables name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How a product sells: once for good (a pass), by watching an ad, or as a plain purchase.
enum class ProductClass : std::uint8_t { plain, pass, ad };

/// One product the commerce block sells.
struct CommerceProduct {
    std::string id;
    ProductClass kind = ProductClass::plain;
};

/// What one product grants: an item id (or "currency:" and a currency id) and how many.
struct ProductGrant {
    std::string item;
    std::int64_t amount = 1;
};

/// One product as purchases use it.
struct Product {
    std::string id;
    /// The display name: the `names` entry, else the id.
    std::string name;
    /// Credits; 0 for an ad.
    std::int64_t price = 0;
    ProductClass kind = ProductClass::plain;
    bool operator==(const Product&) const = default;
};

/// The products a game sells, in `products` order: an entry counts when it is an id
/// ([a-z0-9_]{1,32}) no earlier product took; `kinds` "ad" needs no price, any other kind a
/// `prices` entry of at least 1.
std::vector<Product> commerce_products(const CommerceSettings& settings);

/// The products of the commerce settings, in `products` order;
/// entries that are not a non-empty text are left out.
std::vector<CommerceProduct> read_commerce_products(const CommerceSettings& settings);

/// Everything credits buy: the distinct non-empty `grants` entries, `products` entries and
/// "currency:<id>" of each granted currency, in that order of discovery.
std::vector<std::string> commerce_credit_items(const CommerceSettings& settings);

/// What the product of that id grants: its currency when `grants_currency` names one, else its
/// `grants` item; none when it names neither (or no product has the id).
std::optional<ProductGrant> commerce_product_grant(const CommerceSettings& settings,
                                                   std::string_view product);

/// (product position, currency id) of every product whose `grants_currency` entry is a
/// non-empty text, in product order.
std::vector<std::pair<std::size_t, std::string>> commerce_granted_currencies(
    const CommerceSettings& settings);

/// Granted currencies and placeable prices name declared currencies; a product grants an item
/// or a currency, not both; a granted currency is not tradeable.
void check_purchase_settings(std::span<BlockConfig> configs,
                             std::span<const dravo::package::BlockPin> pins,
                             dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
