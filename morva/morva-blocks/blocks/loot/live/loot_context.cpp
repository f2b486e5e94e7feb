/*
 * Builds the loot block's context from its two row tables, its events and the optional spawn call
 * of the pickups block. It first collects the distinct table names, then reads one LootTable for
 * each.
 */
#include "morva/morva-blocks/blocks/loot/live/loot_context.h"

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

LootContext resolve_loot_context(world::ContextResolver& r) {
    LootContext c;
    const auto heads = world::block_table(r.world(), r.block(), "loot");
    const auto entries = world::block_table(r.world(), r.block(), "loot_entries");
    std::vector<std::string> names;
    // Column 0 holds the table name in both row kinds. Going through both finds tables that have
    // only a head row or only entries.
    for (const auto rows : {heads, entries}) {
        for (const ValueList& row : rows) {
            const std::string name(text_of(item_at(row, 0)));
            if (!holds_text(names, name)) names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        if (auto table = read_loot_table(heads, entries, name))
            c.tables.emplace_back(name, std::move(*table));
    }
    c.given = r.event("Given");
    c.dropped = r.event("Dropped");
    c.spawn = r.call_if_used("pickups", "spawn");
    return c;
}

}  // namespace morva::blocks
