#pragma once
// A trade side's offer as the `Trade` component, the inventory and the wire carry it.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One offered thing of a `Trade`: its id, count, the tick of its last change and its kind
/// name ("item", "coins", "pet" or "currency").
struct OfferedEntry {
    std::string id;
    std::int64_t count = 0;
    std::int64_t tick = 0;
    std::string kind;
    bool operator==(const OfferedEntry&) const = default;
};

/// A side's offer: item id → count, in id order.
using SideOffer = std::map<std::string, std::int64_t, std::less<>>;

/// The entries of a player's `Trade`, in list order: those whose kind is exactly one of the
/// four names and whose count is above 0; a shorter `ids`, `counts` or `ticks` list reads as the
/// empty text or 0.
std::vector<OfferedEntry> offer_lines(const TradeRecord& trade);

/// The same of a `Trade`'s values, read through its record.
std::vector<OfferedEntry> offer_entries(std::span<const Value> trade);

/// Sets the record's four line lists to the entries, in order.
void set_offer_lines(TradeRecord& trade, std::span<const OfferedEntry> lines);

/// The offer with each count cut to what the player's `Inventory` values hold of the item (all
/// its slots together), in id order; entries cut below 1 are left out.
std::vector<std::pair<std::string, std::int64_t>> offer_within_holdings(
    std::span<const Value> inventory, const SideOffer& offer);

/// One flat list: each entry's id as text, then its count, in id order.
ValueList offer_values(const SideOffer& offer);

}  // namespace morva::blocks
