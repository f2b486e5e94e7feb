#include "morva/morva-blocks/blocks/health/status_entries.h"

#include <algorithm>
#include <limits>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

namespace at = status_field;

const Value* list_item(std::span<const Value> status, std::size_t field, std::size_t at) {
    const Value* list = item_at(status, field);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, at) : nullptr;
}

}  // namespace

std::vector<StatusEntry> read_status_entries(std::span<const Value> status) {
    std::vector<StatusEntry> entries;
    const Value* ids = item_at(status, at::ids);
    if (!ids || !ids->as_list()) return entries;
    const std::size_t count = ids->as_list()->size();
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        StatusEntry entry;
        entry.name = text_of(list_item(status, at::ids, i));
        entry.source = entity_of(list_item(status, at::sources, i));
        entry.ends_at = float_of(list_item(status, at::ends_at, i));
        entry.shield = float_of(list_item(status, at::shield, i));
        entry.next_tick = float_of(list_item(status, at::next_tick, i));
        const std::int64_t stacks = int_of(list_item(status, at::stacks, i), 1);
        entry.stacks = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(stacks, 1, std::numeric_limits<std::uint32_t>::max()));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace morva::blocks
