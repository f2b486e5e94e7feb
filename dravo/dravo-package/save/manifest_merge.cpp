/*
 * Merges a fresh TOML document into an existing one by comparing meanings instead of spellings.
 * `merge_tables` walks the fresh entries and reduces both sides to plain values; equal pairs stay
 * untouched, and the rest are handled by kind, through recursion, `rebuild_array` or a replaced
 * value. `rebuild_array` calls `merge_tables` again for each pair of elements it finds. Whole
 * items and tables taken over from the fresh side pass through `fresh_item` or `fresh_table`
 * first. The existing document is changed in place, the fresh one is only read.
 */
#include "dravo/dravo-package/save/manifest_merge.h"

#include <algorithm>
#include <optional>

namespace dravo::package {
namespace {

using toml_edit::ArrayOfTables;
using toml_edit::Item;
using toml_edit::Table;
using toml_edit::TableEntry;
using toml_edit::Value;

// Sorting takes key order out of the comparison: b = 2, a = 1 and a = 1, b = 2 give the same plain
// map.
PlainValue sorted_map(PlainValue::Map map) {
    std::stable_sort(map.begin(), map.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return PlainValue{std::move(map)};
}

// A datetime as the writer spells it: "T" between date and time, an upper-case "Z".
std::string datetime_plain_text(std::string text) {
    // Index 10 is the character right after a ten-character date. A bare date is too short for the
    // test, and a bare time has no space or "t" there, so both pass unchanged.
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 't')) text[10] = 'T';
    if (!text.empty() && text.back() == 'z') text.back() = 'Z';
    return text;
}

// Gives the same shape as `plain_table`, so an inline table and a section with equal entries
// compare equal and the existing spelling stays.
PlainValue plain_inline(const toml_edit::InlineTable& table) {
    PlainValue::Map map;
    for (const auto& entry : table.entries)
        map.emplace_back(entry.key.name, plain_value(entry.value));
    return sorted_map(std::move(map));
}

// The id of an array-of-tables element: its `id` entry when that is a string value.
std::optional<std::string> table_id(const Table& table) {
    const Item* id = table.get("id");
    const Value* value = id ? id->as_value() : nullptr;
    const std::string* text = value ? value->as_string() : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

// The result takes its order and length from `fresh`. With existing ids a, b, c and fresh ids c,
// a, d, it holds the merged c, the merged a and a new d; b goes, whatever `drop_missing` says.
void rebuild_array(ArrayOfTables& existing, const ArrayOfTables& fresh, bool drop_missing) {
    // Marks existing elements already taken. The search stops at the first equal id, so a second
    // fresh table with that id finds its partner used and is inserted as new.
    std::vector<bool> used(existing.tables.size(), false);
    std::vector<Table> rebuilt;
    rebuilt.reserve(fresh.tables.size());
    for (std::size_t j = 0; j < fresh.tables.size(); ++j) {
        const Table& f = fresh.tables[j];
        std::optional<std::size_t> partner;
        if (const auto id = table_id(f)) {
            for (std::size_t i = 0; i < existing.tables.size(); ++i) {
                if (table_id(existing.tables[i]) == id) {
                    partner = i;
                    break;
                }
            }
        } else if (j < existing.tables.size() && !table_id(existing.tables[j])) {
            // Position pairs two tables only when neither has a text id; an element with an id is
            // not matched to one without.
            partner = j;
        }
        if (partner && !used[*partner]) {
            used[*partner] = true;
            // A copy and not a move, because later rounds still search `existing.tables` by id.
            Table copy = existing.tables[*partner];
            merge_tables(copy, f, drop_missing);
            rebuilt.push_back(std::move(copy));
        } else {
            rebuilt.push_back(fresh_table(f));
        }
    }
    existing.tables = std::move(rebuilt);
}

}  // namespace

PlainValue plain_value(const Value& value) {
    struct Visitor {
        PlainValue operator()(const std::string& text) const { return PlainValue{text}; }
        PlainValue operator()(std::int64_t number) const {
            // Integers and floats share one form, so an existing 60.0 is left as written when the
            // fresh document says 60.
            return PlainValue{static_cast<double>(number)};
        }
        PlainValue operator()(double number) const { return PlainValue{number}; }
        PlainValue operator()(bool flag) const { return PlainValue{flag}; }
        PlainValue operator()(const toml_edit::Datetime& datetime) const {
            return PlainValue{datetime_plain_text(datetime.text)};
        }
        PlainValue operator()(const toml_edit::Array& array) const {
            PlainValue::List list;
            for (const Value& element : array.values) list.push_back(plain_value(element));
            return PlainValue{std::move(list)};
        }
        PlainValue operator()(const toml_edit::InlineTable& table) const {
            return plain_inline(table);
        }
    };
    return std::visit(Visitor{}, value.data());
}

PlainValue plain_table(const Table& table) {
    PlainValue::Map map;
    for (const TableEntry& entry : table.entries()) {
        map.emplace_back(entry.key.name, plain_item(entry.item));
    }
    return sorted_map(std::move(map));
}

PlainValue plain_item(const Item& item) {
    if (const Value* value = item.as_value()) return plain_value(*value);
    if (const Table* table = item.as_table()) return plain_table(*table);
    if (const ArrayOfTables* tables = item.as_array_of_tables()) {
        PlainValue::List list;
        for (const Table& table : tables->tables) list.push_back(plain_table(table));
        return PlainValue{std::move(list)};
    }
    // An item that is none becomes the empty variant, which equals only another none.
    return PlainValue{};
}

Table fresh_table(const Table& table) {
    Table copy = table;
    copy.set_position(std::nullopt);
    // Nested tables carry positions of their own, so clearing the outer one alone would not be
    // enough.
    for (TableEntry& entry : copy.entries()) entry.item = fresh_item(entry.item);
    return copy;
}

Item fresh_item(const Item& item) {
    if (const Table* table = item.as_table()) return Item(fresh_table(*table));
    if (const ArrayOfTables* tables = item.as_array_of_tables()) {
        ArrayOfTables copy;
        for (const Table& table : tables->tables) copy.tables.push_back(fresh_table(table));
        return Item(std::move(copy));
    }
    return item;
}

void merge_tables(Table& existing, const Table& fresh, bool drop_missing) {
    if (drop_missing) {
        // The names are gathered first, since removing entries inside the loop would change the
        // sequence it is walking.
        std::vector<std::string> missing;
        for (const TableEntry& entry : existing.entries()) {
            if (entry.item.is_none()) continue;
            const Item* counterpart = fresh.get(entry.key.name);
            if (!counterpart || counterpart->is_none()) missing.push_back(entry.key.name);
        }
        for (const std::string& key : missing) existing.remove(key);
    }
    for (const TableEntry& f : fresh.entries()) {
        if (f.item.is_none()) continue;
        // Looked up again for each key, because the removal and the append below change the entry
        // list and may leave earlier pointers stale.
        TableEntry* x = existing.entry(f.key.name);
        if (!x || x->item.is_none()) {
            // An entry holding none goes before the append, or the key would be in the table
            // twice.
            if (x) existing.remove(f.key.name);
            existing.entries().push_back(TableEntry{f.key, fresh_item(f.item), {}, {}, {}});
            continue;
        }
        // This test is what preserves formatting: a whole subtree of equal meaning is skipped with
        // its comments and key order. A not-a-number never passes it, so such a value is taken
        // from `fresh` on each merge.
        if (plain_item(x->item) == plain_item(f.item)) continue;
        Table* x_table = x->item.as_table();
        const Table* f_table = f.item.as_table();
        ArrayOfTables* x_array = x->item.as_array_of_tables();
        const ArrayOfTables* f_array = f.item.as_array_of_tables();
        Value* x_value = x->item.as_value();
        const Value* f_value = f.item.as_value();
        if (x_table && f_table) {
            merge_tables(*x_table, *f_table, drop_missing);
        } else if (x_array && f_array) {
            rebuild_array(*x_array, *f_array, drop_missing);
        } else if (x_value && f_value) {
            // Covers a change of value type too, such as a number that becomes a string: both are
            // still values on one line, so the surrounding decor fits.
            x_value->replace_keeping_decor(*f_value);
        } else {
            // The kind changed: the existing item goes whole, with its comments.
            x->item = fresh_item(f.item);
            x->reset_format();
        }
    }
}

}  // namespace dravo::package
