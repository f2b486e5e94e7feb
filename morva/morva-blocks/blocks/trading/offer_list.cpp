/*
 * Edits one side's offer in place and lays it out as four component lists. Entries are matched by
 * kind and id together, so an item and a pet with the same id are two entries. The tick records
 * the last real change, which is why an edit that changes nothing answers false and leaves it
 * alone.
 */
#include "morva/morva-blocks/blocks/trading/offer_list.h"

#include <algorithm>

namespace morva::blocks {

std::string_view offer_kind_name(OfferKind kind) {
    switch (kind) {
        case OfferKind::item:
            return "item";
        case OfferKind::coins:
            return "coins";
        case OfferKind::pet:
            return "pet";
        case OfferKind::currency:
            return "currency";
    }
    // Reached only by a value outside the four enumerators, such as a cast number.
    return "item";
}

bool set_offer_entry(std::vector<OfferEntry>& offer, OfferKind kind, std::string_view id,
                     std::int64_t count, std::int64_t tick) {
    auto found = std::find_if(offer.begin(), offer.end(),
                              [&](const OfferEntry& e) { return e.kind == kind && e.id == id; });
    if (found != offer.end()) {
        if (count <= 0) {
            offer.erase(found);
            return true;
        }
        if (found->count == count) return false;
        found->count = count;
        found->tick = tick;
        return true;
    }
    if (count <= 0) return false;
    // Coins stay last: a new pet offered after two items and coins goes in at index 2. Without
    // coins the search gives `end()`, and the entry is appended.
    auto at = kind == OfferKind::coins
                  ? offer.end()
                  : std::find_if(offer.begin(), offer.end(),
                                 [](const OfferEntry& e) { return e.kind == OfferKind::coins; });
    offer.insert(at, OfferEntry{kind, std::string(id), count, tick});
    return true;
}

std::array<Value, 4> offer_values(std::span<const OfferEntry> entries) {
    ValueList kinds, ids, counts, ticks;
    for (const OfferEntry& e : entries) {
        kinds.push_back(Value::string(std::string(offer_kind_name(e.kind))));
        ids.push_back(Value::string(e.id));
        counts.push_back(Value::integer(e.count));
        ticks.push_back(Value::integer(e.tick));
    }
    return {Value::list(std::move(kinds)), Value::list(std::move(ids)),
            Value::list(std::move(counts)), Value::list(std::move(ticks))};
}

}  // namespace morva::blocks
