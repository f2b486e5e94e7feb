#pragma once
// A parsed TOML document for reading: every value with the line and column where it starts,
// tables with their entries in document order, integers as 128-bit numbers (so that values up
// to the unsigned 64-bit range and beyond are kept), floats as 64-bit numbers, date-times as
// their text. Nothing of the text's layout (comments, spacing, number forms) is kept.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toml_read {

/// A TOML integer: any literal that fits 128 signed bits.
using Int = __int128;

/// A 1-based line and column (bytes from the line's start, plus one).
struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(const Position&) const = default;
};

/// What a node holds.
enum class Kind : std::uint8_t { string, integer, floating, boolean, datetime, array, table };

struct Entry;
struct TableIndex;

/// One value of the document; a table or an array holds further nodes.
struct Node {
    Node();
    Node(Node&&) noexcept;
    Node& operator=(Node&&) noexcept;
    ~Node();

    Kind kind = Kind::table;
    /// Where the value starts: a table header's first bracket, an inline value's first byte.
    Position at;
    /// How many columns of its first line the value covers (at least 1).
    std::uint32_t span = 1;
    /// Bookkeeping of the parser (how a table or array came to be).
    std::uint8_t flags = 0;
    union {
        Int integer = 0;
        double floating;
        bool boolean;
    };
    /// A string's value or a date-time's text.
    std::string text;
    /// An array's values.
    std::vector<Node> items;
    /// A table's keys and values, in document order.
    std::vector<Entry> entries;
    /// A lookup by key for large tables (the parser's).
    std::unique_ptr<TableIndex> index;

    /// The value under `key` in a table, or null.
    const Node* find(std::string_view key) const;
};

/// One key of a table and its value.
struct Entry {
    std::string key;
    Node value;
};

}  // namespace toml_read
