#pragma once
// The text of a tile map file: indented JSON in which every long list of plain values is cut
// into rows as wide as the map, so that a saved map reads like its grid.

#include <cstdint>
#include <string>

#include "dravo/dravo-package/values/data_value.h"

namespace dravo::package {

/// The row width of a map: the first element of its `size` entry, cut to a whole number, when
/// that is a number of at least 1; otherwise 32.
std::uint64_t map_row_width(const DataValue& value);

/// The indented JSON text of a map value followed by one "\n".
std::string map_file_text(const DataValue& value);

/// Appends the indented JSON of `value` as it sits at `indent` spaces, cutting lists of more
/// than `width` plain values into rows of `width`.
void write_json_value(const DataValue& value, std::size_t indent, std::uint64_t width,
                      std::string& out);

/// The compact JSON of a plain value; "[]" for any list and "{}" for any map.
std::string scalar_json(const DataValue& value);

}  // namespace dravo::package
