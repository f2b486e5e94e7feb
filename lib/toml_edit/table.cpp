/*
 * Keeps a table's keys in a plain vector and finds them by a linear search on the name, so that
 * their order survives edits. Both get overloads go through entry, and insert uses it to choose
 * between replacing and appending.
 */
#include "lib/toml_edit/table.h"

#include <algorithm>

namespace toml_edit {

// Defined here because the header declares Table while TableEntry is still incomplete.
Table::Table() = default;
Table::Table(const Table&) = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(const Table&) = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

const TableEntry* Table::entry(std::string_view name) const {
    for (const auto& entry : entries_) {
        if (entry.key.name == name) return &entry;
    }
    return nullptr;
}

TableEntry* Table::entry(std::string_view name) {
    for (auto& entry : entries_) {
        if (entry.key.name == name) return &entry;
    }
    return nullptr;
}

const Item* Table::get(std::string_view name) const {
    const TableEntry* found = entry(name);
    return found ? &found->item : nullptr;
}

Item* Table::get(std::string_view name) {
    TableEntry* found = entry(name);
    return found ? &found->item : nullptr;
}

Item& Table::insert(std::string_view name, Item item) {
    if (TableEntry* found = entry(name)) {
        found->item = std::move(item);
        found->reset_format();
        return found->item;
    }
    // Appending may reallocate the vector, so pointers and references to entries or items obtained
    // earlier must not be used afterwards.
    entries_.push_back(
        TableEntry{Key{std::string(name), std::nullopt}, std::move(item), {}, {}, {}});
    return entries_.back().item;
}

bool Table::remove(std::string_view name) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const TableEntry& entry) { return entry.key.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

}  // namespace toml_edit
