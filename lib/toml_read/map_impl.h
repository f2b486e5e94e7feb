/*
 * Turns parsed nodes into fixed-size float arrays and records, returning the first problem met. A
 * record given as an array is filled by position; one given as a table is matched by key, with one
 * bit set per declared field found. The final test for required fields reads those bits, so it
 * applies to the table form alone.
 */
#pragma once
// The templates of map.h.

#include <fmt/format.h>

namespace toml_read {

template <std::size_t N>
Mapped<std::array<float, N>> read_f32s(const Node& node) {
    const std::string expected = fmt::format("an array of length {}", N);
    if (node.kind != Kind::array) return std::unexpected(invalid_type(node, expected));
    // Values past the first N are ignored, so only a shorter array is refused.
    if (node.items.size() < N) {
        return std::unexpected(invalid_length(node, node.items.size(), expected));
    }
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        Mapped<float> value = read_f32(node.items[i]);
        if (!value) return std::unexpected(std::move(value.error()));
        out[i] = *value;
    }
    return out;
}

template <class Record>
Mapped<Record> read_record(const Node& node, std::string_view name,
                           std::span<const Field<Record>> fields, Record record,
                           UnknownKeys unknown) {
    if (node.kind == Kind::array) {
        // The array form has no way to leave a field out, so optional fields must be present too;
        // surplus items are ignored.
        if (node.items.size() < fields.size()) {
            return std::unexpected(
                invalid_length(node, node.items.size(),
                               fmt::format("struct {} with {} elements", name, fields.size())));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (auto problem = fields[i].read(node.items[i], record)) {
                return std::unexpected(std::move(*problem));
            }
        }
        return record;
    }
    if (node.kind != Kind::table) {
        return std::unexpected(invalid_type(node, fmt::format("struct {}", name)));
    }
    // Up to 64 fields are tracked; records have far fewer.
    std::uint64_t seen = 0;
    for (const Entry& entry : node.entries) {
        bool known = false;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != entry.key) continue;
            if (auto problem = fields[i].read(entry.value, record)) {
                return std::unexpected(std::move(*problem));
            }
            // Set only after the reader accepted the value; bit i belongs to `fields[i]`, the
            // order the final test walks.
            seen |= std::uint64_t{1} << i;
            known = true;
            break;
        }
        if (!known && unknown == UnknownKeys::refuse) {
            std::vector<std::string_view> keys;
            for (const Field<Record>& field : fields) keys.push_back(field.key);
            return std::unexpected(unknown_field(entry.value, entry.key, keys));
        }
    }
    // A field that is absent and not required keeps the value `record` came in with.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && !(seen & (std::uint64_t{1} << i))) {
            return std::unexpected(missing_field(node, fields[i].key));
        }
    }
    return record;
}

}  // namespace toml_read
