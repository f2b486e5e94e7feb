#pragma once
// Reading small TOML documents whose errors show where they lie: "TOML parse error at line L,
// column C", the offending line with carets under the offending span, then the message. Used by
// the login store and the listings file. Private to this folder: it carries toml++.

#include <toml++/toml.h>

#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_text.h"
#include "lib/base/error.h"

namespace cli {

using dravo::package::toml_error_text;

/// The reader's error text for a problem with `node` (its source position is shown).
std::string toml_node_error(std::string_view text, const toml::node& node,
                            std::string_view message);

/// "invalid type: {what node is}, expected {expected}".
std::string invalid_type_message(const toml::node& node, std::string_view expected);

/// Parses `text` as TOML; a syntax error gives the reader's error text as the message.
base::Result<toml::table> parse_toml_document(std::string_view text);

}  // namespace cli
