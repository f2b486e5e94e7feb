#pragma once
// Blocks' own rules on their resolved settings: after a block's settings were fitted without a
// problem, its rules repair what would not work and report each repair as a warning.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// Repairs a block's resolved settings (one value per declared setting, in order) in place and
/// appends one warning per repair, located under `settings_path` ("tovlen.toml:
/// blocks.x.settings").
using SettingsRules = void (*)(schema::ValueList& settings, std::string_view settings_path,
                               dravo::package::Issues& warnings);

/// The rules of the block of that name, or null for a block without any.
SettingsRules settings_rules_of(std::string_view block);

/// Whether a text is an id of 1 to 32 bytes, each `a`-`z`, `0`-`9` or `_`.
bool is_plain_id(std::string_view text);

}  // namespace morva::blocks
