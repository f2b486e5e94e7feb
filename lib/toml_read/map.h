#pragma once
// Mapping a parsed TOML document onto plain records. A record is a table, or an array of its
// field values in declaration order; its keys may come in any order, keys it does not declare
// are skipped, and once the table is read its required fields are tested in declaration order.
// Every failure names what it found and what was expected, at the value's position:
//   "missing field `bytes`"
//   "invalid type: string \"1\", expected a boolean"
//   "invalid value: integer `-1`, expected u32"
//   "invalid length 2, expected an array of length 3"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/toml_read/document.h"
#include "lib/toml_read/parse.h"

namespace toml_read {

/// A mapped value, or the problem at the value that refused it.
template <class T>
using Mapped = std::expected<T, Problem>;

/// What a node is, as the messages name it: string "x", integer `5`, floating point `2.5`,
/// boolean `true`, sequence, map, datetime.
std::string found_text(const Node& node);

/// "invalid type: {found}, expected {expected}" at the node.
Problem invalid_type(const Node& node, std::string_view expected);
/// "invalid value: {found}, expected {expected}" at the node.
Problem invalid_value(const Node& node, std::string_view expected);
/// "invalid length {length}, expected {expected}" at the node.
Problem invalid_length(const Node& node, std::size_t length, std::string_view expected);

/// A string.
Mapped<std::string> read_string(const Node& node);
/// A boolean ("a boolean").
Mapped<bool> read_bool(const Node& node);
/// A 32-bit float from a float (narrowed, sign kept) or an integer within the signed or
/// unsigned 64-bit range ("f32").
Mapped<float> read_f32(const Node& node);
/// An integer from 0 to 4,294,967,295 ("u32").
Mapped<std::uint32_t> read_u32(const Node& node);
/// An integer from 0 to 18,446,744,073,709,551,615 ("u64").
Mapped<std::uint64_t> read_u64(const Node& node);

/// The first N numbers of an array of at least N ("an array of length N"), each a 32-bit
/// float as `read_f32` reads it.
template <std::size_t N>
Mapped<std::array<float, N>> read_f32s(const Node& node);

/// Every value of an array ("a sequence"), each read by `each`.
template <class T, class Read>
Mapped<std::vector<T>> read_sequence(const Node& node, Read each) {
    if (node.kind != Kind::array) return std::unexpected(invalid_type(node, "a sequence"));
    std::vector<T> out;
    out.reserve(node.items.size());
    for (const Node& item : node.items) {
        Mapped<T> value = each(item);
        if (!value) return std::unexpected(std::move(value.error()));
        out.push_back(std::move(*value));
    }
    return out;
}

/// One declared field of a record: its key, whether it must be present, and the reader that
/// stores its value into the record (a problem when the value is refused).
template <class Record>
struct Field {
    std::string_view key;
    bool required = true;
    std::optional<Problem> (*read)(const Node& value, Record& record) = nullptr;
};

/// Stores a mapped value into `slot`, or gives its problem.
template <class T>
std::optional<Problem> into(T& slot, Mapped<T> value) {
    if (!value) return std::move(value.error());
    slot = std::move(*value);
    return std::nullopt;
}

/// Where the document's failures of a record lie when it has no node of its own.
Problem missing_field(const Node& record, std::string_view key);

/// The keys in backquotes as an unknown-key message lists them: "`a`", "`a` or `b`",
/// "one of `a`, `b`, `c`".
std::string key_list(std::span<const std::string_view> keys);

/// "unknown field `{key}`, expected {key_list}" at `value`, the value of the unknown key.
Problem unknown_field(const Node& value, std::string_view key,
                      std::span<const std::string_view> keys);

/// What a record does with a key it does not declare.
enum class UnknownKeys : std::uint8_t { skip, refuse };

/// Reads a record named `name` ("struct {name}", "struct {name} with {N} elements") from a
/// table or from its array form, starting from `record`'s defaults. With `UnknownKeys::refuse`
/// the first undeclared key of a table fails with `unknown_field`.
template <class Record>
Mapped<Record> read_record(const Node& node, std::string_view name,
                           std::span<const Field<Record>> fields, Record record = {},
                           UnknownKeys unknown = UnknownKeys::skip);

}  // namespace toml_read

#include "lib/toml_read/map_impl.h"
