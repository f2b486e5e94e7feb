#pragma once
// One side's offer in a trade: the entries in their kept order and their component values.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// What an offered entry is; the numbers are the kind codes.
enum class OfferKind : std::uint8_t { item = 0, coins = 1, pet = 2, currency = 3 };

/// The kind's name: "item", "coins", "pet" or "currency".
std::string_view offer_kind_name(OfferKind kind);

/// One entry of a side's offer.
struct OfferEntry {
    OfferKind kind = OfferKind::item;
    std::string id;
    std::int64_t count = 0;
    /// The world tick of the entry's last change.
    std::int64_t tick = 0;
    bool operator==(const OfferEntry&) const = default;
};

/// Sets the count of the entry of that kind and id: a changed count moves its tick, a count of
/// 0 or less removes it, a new entry goes before the coins (which stay last). Whether the offer
/// changed.
bool set_offer_entry(std::vector<OfferEntry>& offer, OfferKind kind, std::string_view id,
                     std::int64_t count, std::int64_t tick);

/// The `kinds`, `ids`, `counts` and `ticks` list values of the entries, in offer order.
std::array<Value, 4> offer_values(std::span<const OfferEntry> entries);

}  // namespace morva::blocks
