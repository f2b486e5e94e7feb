#pragma once
// The compact one-line JSON text of strings and DataValues.

#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"

namespace dravo::package {

/// A JSON string literal: quote, backslash and control characters escaped, all other
/// characters kept as UTF-8.
std::string json_string_text(std::string_view text);

/// The JSON text of a number: the shortest decimal that reads back exactly, never in exponent
/// form, without a fraction when whole; "null" when it is not finite.
std::string json_number_text(double number);

/// One-line JSON: lists as "[a, b]" (nulls kept), maps as "{"k": v, ...}" in stored order.
std::string json_value_text(const DataValue& value);

}  // namespace dravo::package
