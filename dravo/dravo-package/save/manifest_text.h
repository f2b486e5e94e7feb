#pragma once
// The fresh manifest text: a `Manifest` record in the one fixed layout of the writer (top-level
// keys, empty tables, [[actions]], [[items]], [controls], block table rows, [blocks.<name>]).

#include <optional>
#include <string>

#include "dravo/dravo-package/manifest.h"

namespace dravo::package {

/// The manifest text of `manifest`, with "\n" line ends.
std::string manifest_text(const Manifest& manifest);

/// Why `manifest` cannot be written as TOML without losing data (a null value, a table row or
/// block settings that are not tables, text that is not UTF-8, an out-of-range code), naming
/// the place as a manifest path; none when it can.
std::optional<std::string> unwritable_manifest_part(const Manifest& manifest);

}  // namespace dravo::package
