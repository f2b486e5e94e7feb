#pragma once
// Decoding the stock library text into its records: the TOML reader parses the whole text,
// then the record mapping builds `File`. It checks form and types only; what the values mean
// is the loader's. The first failure ends the read with the reader's error text (its line and
// column, the offending line and the message).

#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-stock3d/file_records.h"
#include "lib/toml_read/document.h"
#include "lib/toml_read/map.h"

namespace dravo::stock3d {

/// The decoded document, or the reader's error text.
std::expected<File, std::string> decode_stock_file(std::string_view text);

/// One `[[model]]` element (a table or the record's array form).
toml_read::Mapped<ModelDto> decode_model(const toml_read::Node& node);

}  // namespace dravo::stock3d
