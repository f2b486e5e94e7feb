#pragma once
// The format-preserving manifest merge: carries a freshly generated manifest document into the
// existing one, changing the existing document only where the two mean different things, so
// that comments, blank lines, key order and spellings of untouched parts survive.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lib/toml_edit/table.h"

namespace dravo::package {

struct PlainEntry;

/// What a TOML item means, without its formatting: none, a number (integers as floats), a
/// text (strings and datetimes), a boolean, a list, or a map sorted by key bytes.
struct PlainValue {
    using List = std::vector<PlainValue>;
    /// Entries of our own rather than pairs: a pair of a type still being defined does not
    /// compile with clang.
    using Map = std::vector<PlainEntry>;
    std::variant<std::monostate, double, std::string, bool, List, Map> data;

    /// Equal kinds and content; numbers as floats, so a not-a-number never equals.
    bool operator==(const PlainValue&) const = default;
};

/// One key of a plain map and its value.
struct PlainEntry {
    std::string first;
    PlainValue second;
    bool operator==(const PlainEntry&) const = default;
};

/// The plain form of a table entry's item.
PlainValue plain_item(const toml_edit::Item& item);
/// The plain form of a value.
PlainValue plain_value(const toml_edit::Value& value);
/// The plain form of a table's entries: a map sorted by key.
PlainValue plain_table(const toml_edit::Table& table);

/// A copy of a fresh item fit for insertion: tables lose their section positions, so that
/// they render after the section before them.
toml_edit::Item fresh_item(const toml_edit::Item& item);
/// A copy of a fresh table without positions, its items made fresh in turn.
toml_edit::Table fresh_table(const toml_edit::Table& table);

/// Merges `fresh` into `existing`: equal items stay as written, changed values take the fresh
/// value inside the existing decor, tables merge recursively, arrays of tables are rebuilt by
/// `id` (or position), new keys are appended. With `drop_missing`, keys absent from `fresh`
/// are removed first.
void merge_tables(toml_edit::Table& existing, const toml_edit::Table& fresh, bool drop_missing);

}  // namespace dravo::package
