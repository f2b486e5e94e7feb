#pragma once
// The progression block: levels, experience and stats.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `progression` block's declaration, built anew at each call.
BlockDescriptor declare_progression_block();

/// The row check of `[[perks]]`: each id plain and unique.
dravo::package::Issues check_perk_rows(std::string_view prefix, std::span<const ValueList> rows);

/// The stat-name check of one `stats` item: keeps a name of [a-z0-9_]{1,32} not kept before
/// (appending it to `kept`); otherwise appends a warning at the settings path's `stats` and
/// answers false.
bool check_stat_name(const Value& item, std::vector<std::string>& kept,
                     dravo::package::Issues& warnings, std::string_view settings_path);

/// The `progression` block's filter of its settings as written (see settings_rules.h): each
/// item of a `stats` list goes through the stat-name check, so a name too long is dropped,
/// never cut to a name that would pass.
void progression_settings_filter(dravo::package::DataMap& settings, std::string_view settings_path,
                                 dravo::package::Issues& warnings);

/// The `progression` block's rules on its resolved settings (see settings_rules.h).
void progression_settings_rules(ValueList& settings, std::string_view settings_path,
                                dravo::package::Issues& warnings);

}  // namespace morva::blocks
