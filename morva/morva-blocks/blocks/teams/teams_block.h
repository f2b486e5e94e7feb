#pragma once
// The teams block: every player on a named team, with balancing and dealing of sides.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The team names a game has without a `teams` setting: "red" and "blue".
schema::Value default_team_names();

/// The `teams` block's declaration, built anew at each call.
BlockDescriptor declare_teams_block();

/// The `teams` block's rules on its resolved settings (see settings_rules.h).
void teams_settings_rules(ValueList& settings, std::string_view settings_path,
                          dravo::package::Issues& warnings);

}  // namespace morva::blocks
