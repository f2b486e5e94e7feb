#pragma once
// Reading the common fields of one manifest row (`[[actions]]`, `[[items]]`): the required
// text id and optional text fields, each problem at the row's path, "." and the key.

#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"

namespace dravo::package {

/// The row's first `id`: none, with "missing" (and "must be a string" before it for an id that
/// is not text), when there is no usable one.
std::optional<std::string> read_row_id(const DataValue& row, const std::string& path,
                                       Issues& issues);

/// Replaces `field` with the row's text under `key`; another value gives "must be a string".
void read_row_text(const DataValue& row, std::string_view key, const std::string& path,
                   std::string& field, Issues& issues);

}  // namespace dravo::package
