#include "morva/morva-blocks/blocks/health/status_entries.h"

#include <algorithm>
#include <limits>

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

namespace {

// Fields of `Status`.
constexpr std::size_t ids_at = 0, stacks_at = 1, ends_at_at = 2, shield_at = 3, sources_at = 4,
                      next_tick_at = 5;

const Value* list_item(std::span<const Value> status, std::size_t field, std::size_t at) {
    const Value* list = item_at(status, field);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, at) : nullptr;
}

}  // namespace

std::vector<StatusEntry> read_status_entries(std::span<const Value> status) {
    std::vector<StatusEntry> entries;
    const Value* ids = item_at(status, ids_at);
    if (!ids || !ids->as_list()) return entries;
    const std::size_t count = ids->as_list()->size();
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        StatusEntry entry;
        entry.name = text_of(list_item(status, ids_at, i));
        entry.source = entity_of(list_item(status, sources_at, i));
        entry.ends_at = float_of(list_item(status, ends_at_at, i));
        entry.shield = float_of(list_item(status, shield_at, i));
        entry.next_tick = float_of(list_item(status, next_tick_at, i));
        const std::int64_t stacks = int_of(list_item(status, stacks_at, i), 1);
        entry.stacks = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(stacks, 1, std::numeric_limits<std::uint32_t>::max()));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace morva::blocks
