#include "morva/morva-blocks/blocks/trading/offer_reads.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

const ValueList& list_or_empty(std::span<const Value> values, std::size_t at) {
    static const ValueList empty;
    const Value* v = item_at(values, at);
    const ValueList* list = v ? v->as_list() : nullptr;
    return list ? *list : empty;
}

}  // namespace

std::vector<OfferedEntry> offer_entries(std::span<const Value> trade) {
    static constexpr std::string_view kinds[] = {"item", "coins", "pet", "currency"};
    const ValueList& kind_list = list_or_empty(trade, 1);
    const ValueList& ids = list_or_empty(trade, 2);
    const ValueList& counts = list_or_empty(trade, 3);
    const ValueList& ticks = list_or_empty(trade, 4);
    std::vector<OfferedEntry> entries;
    for (std::size_t i = 0; i < kind_list.size(); ++i) {
        std::string_view kind = text_of(&kind_list[i]);
        if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) continue;
        const std::int64_t count = int_of(item_at(counts, i));
        if (count <= 0) continue;
        entries.push_back(OfferedEntry{std::string(text_of(item_at(ids, i))), count,
                                       int_of(item_at(ticks, i)), std::string(kind)});
    }
    return entries;
}

std::vector<std::pair<std::string, std::int64_t>> offer_within_holdings(
    std::span<const Value> inventory, const SideOffer& offer) {
    const ValueList& items = list_or_empty(inventory, 0);
    const ValueList& counts = list_or_empty(inventory, 1);
    std::vector<std::pair<std::string, std::int64_t>> kept;
    for (const auto& [id, count] : offer) {
        std::int64_t held = 0;
        for (std::size_t slot = 0; slot < items.size(); ++slot) {
            if (text_of(&items[slot]) == id)
                held += std::max<std::int64_t>(int_of(item_at(counts, slot)), 0);
        }
        const std::int64_t within = std::min(held, count);
        if (within >= 1) kept.emplace_back(id, within);
    }
    return kept;
}

ValueList offer_values(const SideOffer& offer) {
    ValueList values;
    values.reserve(offer.size() * 2);
    for (const auto& [id, count] : offer) {
        values.push_back(Value::string(id));
        values.push_back(Value::integer(count));
    }
    return values;
}

}  // namespace morva::blocks
