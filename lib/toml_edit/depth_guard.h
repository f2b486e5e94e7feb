#pragma once
// A guard against TOML texts that nest so deep that a recursive reader would overflow its
// stack: open brackets and the dots of dotted keys are counted before any parse.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace toml_edit {

/// The deepest nesting of tables and arrays a TOML text may reach, dotted keys included.
inline constexpr std::size_t max_toml_depth = 512;

/// Where `text` first nests deeper than `max_depth` (1-based line and column), counting open
/// brackets and the dots of dotted keys (a dot between two digits belongs to a number);
/// nothing when it stays within.
std::optional<std::pair<std::size_t, std::size_t>> find_too_deep(std::string_view text,
                                                                  std::size_t max_depth);

}  // namespace toml_edit
