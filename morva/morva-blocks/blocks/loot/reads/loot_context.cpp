/*
 * Turns config rows into loot tables that can be looked up by name. `resolve_loot_context` reads
 * both row sets, gathers the distinct names and has `read_loot_table` build each table;
 * `loot_table` then searches the stored result. Values out of range are raised and unreadable
 * specs skipped, so building a table does not fail on them.
 */
#include "morva/morva-blocks/blocks/loot/reads/loot_context.h"

#include <algorithm>
#include <utility>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::optional<LootTable> read_loot_table(std::span<const LootHeadRow> heads,
                                         std::span<const LootEntryRow> entries,
                                         std::string_view name) {
    LootTable table;
    table.entries = loot_entries_of(entries, name);
    // Takes the first head with this name; a later duplicate has no effect.
    const auto head = std::ranges::find(heads, name, &LootHeadRow::id);
    if (head == heads.end()) {
        // Entries without a head still make a table, with one roll and nothing guaranteed.
        if (table.entries.empty()) return std::nullopt;
        return table;
    }
    table.rolls = std::max<std::int64_t>(1, head->rolls);
    for (const std::string& text : head->guaranteed) {
        if (auto spec = parse_item_spec(text)) table.guaranteed.push_back(std::move(*spec));
    }
    return table;
}

LootContext resolve_loot_context(world::ContextResolver& r) {
    LootContext c;
    const std::vector<LootHeadRow> heads = r.rows("loot", LootHeadRow::table());
    const std::vector<LootEntryRow> entries = r.rows("loot_entries", LootEntryRow::table());
    std::vector<std::string> names;
    // Heads come first, then names found only in entries: heads a, b with entries b, c give a, b,
    // c.
    for (const LootHeadRow& row : heads) {
        if (!holds_text(names, row.id)) names.push_back(row.id);
    }
    for (const LootEntryRow& row : entries) {
        if (!holds_text(names, row.table_name)) names.push_back(row.table_name);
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

const LootTable* loot_table(const world::World& world, std::string_view name) {
    const LootContext* c = loot_context(world);
    if (!c) return nullptr;
    for (const auto& [held, table] : c->tables) {
        // Points into the context's vector, so it holds only as long as that context does.
        if (held == name) return &table;
    }
    return nullptr;
}

}  // namespace morva::blocks
