/*
 * Converts a side's offer between the parallel lists of a `Trade`, single entries, and a map of
 * item ids cut to what the bag holds. Reading drops lines of unknown kind or without a positive
 * count, so writing the entries back can give shorter lists than were read.
 */
#include "morva/morva-blocks/blocks/trading/offer_reads.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"

namespace morva::blocks {

std::vector<OfferedEntry> offer_lines(const TradeRecord& trade) {
    static constexpr std::string_view kinds[] = {"item", "coins", "pet", "currency"};
    std::vector<OfferedEntry> entries;
    // `kinds` sets the number of lines; surplus ids, counts or ticks are ignored.
    for (std::size_t i = 0; i < trade.kinds.size(); ++i) {
        const std::string& kind = trade.kinds[i];
        if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) continue;
        // A missing count becomes 0 and the next check drops the line, while a missing id or tick
        // keeps it.
        const std::int64_t count = i < trade.counts.size() ? trade.counts[i] : 0;
        if (count <= 0) continue;
        entries.push_back(OfferedEntry{i < trade.ids.size() ? trade.ids[i] : std::string(), count,
                                       i < trade.ticks.size() ? trade.ticks[i] : 0, kind});
    }
    return entries;
}

std::vector<OfferedEntry> offer_entries(std::span<const Value> trade) {
    return offer_lines(read_record<TradeRecord>(trade));
}

void set_offer_lines(TradeRecord& trade, std::span<const OfferedEntry> lines) {
    // Entries own their strings, so lines taken from this same record by `offer_lines` outlive the
    // clearing.
    trade.kinds.clear();
    trade.ids.clear();
    trade.counts.clear();
    trade.ticks.clear();
    for (const OfferedEntry& line : lines) {
        trade.kinds.push_back(line.kind);
        trade.ids.push_back(line.id);
        trade.counts.push_back(line.count);
        trade.ticks.push_back(line.tick);
    }
}

std::vector<std::pair<std::string, std::int64_t>> offer_within_holdings(
    std::span<const Value> inventory, const SideOffer& offer) {
    const InventoryState bar = read_inventory_state(inventory);
    std::vector<std::pair<std::string, std::int64_t>> kept;
    for (const auto& [id, count] : offer) {
        std::int64_t held = 0;
        // One item may fill several slots: with 3 and 4 held, an offer of 10 is cut to 7. Negative
        // counts add nothing.
        for (std::size_t slot = 0; slot < bar.items.size(); ++slot) {
            if (bar.items[slot] == id && slot < bar.counts.size())
                held += std::max<std::int64_t>(bar.counts[slot], 0);
        }
        const std::int64_t within = std::min(held, count);
        if (within >= 1) kept.emplace_back(id, within);
    }
    return kept;
}

ValueList offer_values(const SideOffer& offer) {
    ValueList values;
    // Two values per entry: wood 5 and stone 2 come out as stone, 2, wood, 5.
    values.reserve(offer.size() * 2);
    for (const auto& [id, count] : offer) {
        values.push_back(Value::string(id));
        values.push_back(Value::integer(count));
    }
    return values;
}

}  // namespace morva::blocks
