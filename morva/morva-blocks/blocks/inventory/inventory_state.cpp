#include "morva/morva-blocks/blocks/inventory/inventory_state.h"

#include <algorithm>
#include <variant>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

InventoryState read_inventory_state(std::span<const Value> inventory) {
    return read_record<InventoryState>(inventory);
}

std::int64_t add_to_slots(InventoryState& state, std::string_view item, std::int64_t count) {
    constexpr std::int64_t stack = 999;
    const std::int64_t want = std::max<std::int64_t>(count, 0);
    std::int64_t left = want;
    const std::size_t slots = std::min(state.items.size(), state.counts.size());
    auto fill = [&](std::size_t i) {
        const std::int64_t put = std::min(stack - state.counts[i], left);
        if (put <= 0) return;
        if (state.items[i].empty()) state.items[i] = item;
        state.counts[i] += put;
        left -= put;
    };
    for (std::size_t i = 0; i < slots && left > 0; ++i) {
        if (state.items[i] == item) fill(i);
    }
    for (std::size_t i = 0; i < slots && left > 0; ++i) {
        if (state.items[i].empty()) fill(i);
    }
    return want - left;
}

bool take_from_slots(InventoryState& state, std::string_view item, std::int64_t count) {
    if (count <= 0) return false;
    const std::size_t slots = std::min(state.items.size(), state.counts.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < slots; ++i) {
        if (state.items[i] == item) total += state.counts[i];
    }
    if (total < count) return false;
    std::int64_t left = count;
    for (std::size_t i = slots; i-- > 0 && left > 0;) {
        if (state.items[i] != item) continue;
        const std::int64_t taken = std::min(state.counts[i], left);
        if (state.counts[i] <= left) {
            state.items[i].clear();
            state.counts[i] = 0;
        } else {
            state.counts[i] -= taken;
        }
        left -= taken;
    }
    return true;
}

ItemUseInfo item_use_info(const dravo::package::ItemDef& item) {
    ItemUseInfo info;
    if (const auto* move = data_entry(item.extra, "move")) {
        auto read = parse_declared_move(*move, item.id);
        if (auto* made = std::get_if<DeclaredMove>(&read)) info.move = std::move(*made);
    }
    if (const auto* consume = data_entry(item.extra, "consume"); consume && consume->as_bool()) {
        info.consume = *consume->as_bool();
    }
    return info;
}

}  // namespace morva::blocks
