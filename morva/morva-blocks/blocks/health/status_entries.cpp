#include "morva/morva-blocks/blocks/health/status_entries.h"

#include <algorithm>

#include "lib/base/assert.h"

namespace morva::blocks {

namespace {

template <typename T>
T item_or(const std::vector<T>& items, std::size_t at, T fallback) {
    return at < items.size() ? items[at] : fallback;
}

}  // namespace

std::vector<StatusEntry> status_entries(const StatusRecord& status) {
    std::vector<StatusEntry> entries;
    entries.reserve(status.ids.size());
    for (std::size_t i = 0; i < status.ids.size(); ++i) {
        StatusEntry entry;
        entry.name = status.ids[i];
        entry.source = item_or(status.sources, i, std::optional<ScriptId>());
        entry.ends_at = item_or(status.ends_at, i, 0.0);
        entry.shield = item_or(status.shield, i, 0.0);
        entry.next_tick = item_or(status.next_tick, i, 0.0);
        entry.stacks = static_cast<std::uint32_t>(
            std::max<std::int64_t>(item_or(status.stacks, i, std::int64_t{1}), 1));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<StatusEntry> read_status_entries(std::span<const Value> status) {
    return status_entries(read_record<StatusRecord>(status));
}

StatusRecord status_record(std::span<const StatusEntry> entries) {
    StatusRecord r;
    const std::size_t n = std::min(entries.size(), status_list_limit);
    for (const StatusEntry& e : entries.first(n)) {
        r.ids.push_back(e.name);
        r.stacks.push_back(std::clamp<std::int64_t>(e.stacks, 1, 99));
        r.ends_at.push_back(e.ends_at);
        r.shield.push_back(e.shield);
        r.sources.push_back(e.source);
        r.next_tick.push_back(e.next_tick);
    }
    TOVLEN_ASSERT(r.ids.size() <= status_list_limit, "a Status record holds more than its limit");
    return r;
}

}  // namespace morva::blocks
