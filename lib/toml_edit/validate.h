#pragma once
// A complete TOML 1.0 check of a text, by the TOML reader the system uses elsewhere.

#include <string_view>

#include "lib/base/error.h"

namespace toml_edit {

/// Succeeds when `text` is a valid TOML document; otherwise names the line, column and fault.
base::Result<void> check_toml(std::string_view text);

}  // namespace toml_edit
