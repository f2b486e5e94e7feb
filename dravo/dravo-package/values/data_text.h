#pragma once
// Reading DataValues from JSON (scene.json, map files) and TOML (the manifest) texts. Maps come
// out in byte order of their keys; a syntax error comes back as one Issue at the file's name.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "lib/toml_read/error_text.h"

namespace dravo::package {

/// The deepest nesting of lists and maps the JSON reader accepts.
inline constexpr std::size_t max_json_depth = 256;

/// Parses a JSON text (one value, only whitespace after it). A syntax error gives the Issue
/// (`name`, "line {} column {}: {}") with the reader's position and description.
std::expected<DataValue, Issue> parse_json_value(std::string_view name, std::string_view text);

/// Parses a whole TOML document into a map. A syntax error gives the Issue (`name`, the
/// reader's text: "TOML parse error at line {}, column {}", the line with carets, the message).
std::expected<DataValue, Issue> parse_toml_value(std::string_view name, std::string_view text);

/// Parses the text of `tovlen.toml` (the same as `parse_toml_value` under that name).
std::expected<DataValue, Issue> parse_manifest_text(std::string_view text);

/// Parses a map file's JSON text at `path` (the same as `parse_json_value`).
inline std::expected<DataValue, Issue> parse_map_json(std::string_view path,
                                                      std::string_view text) {
    return parse_json_value(path, text);
}

/// The reader's error text for a TOML problem (the position line, the offending line with
/// carets, the message).
using toml_read::toml_error_text;

}  // namespace dravo::package
