#pragma once
// QPACK field sections with the static table only: this side announces a dynamic table of
// capacity 0, so a peer's section that refers to a dynamic entry is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace webtransport {

/// One header field: a lower-case name and its value.
struct Field {
    std::string name;
    std::string value;
    bool operator==(const Field&) const = default;
};

/// Header fields in the order they were sent.
using FieldList = std::vector<Field>;

/// Decodes the field section of a HEADERS frame; names and values together may take at most
/// `max_size` bytes (each field counted with 32 bytes of overhead).
base::Result<FieldList> decode_field_section(std::span<const std::uint8_t> bytes,
                                             std::size_t max_size);

/// Encodes `fields` with static-table references where they match and plain literals else.
std::vector<std::uint8_t> encode_field_section(const FieldList& fields);

/// The value of the first field named `name`, when present.
std::optional<std::string_view> find_field(const FieldList& fields, std::string_view name);

}  // namespace webtransport
