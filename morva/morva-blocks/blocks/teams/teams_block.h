#pragma once
// The teams block: every player on a named team, with balancing and dealing of sides.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The team names a game has without a `teams` setting: "red" and "blue".
schema::Value default_team_names();

/// The `teams` block's declaration, built anew at each call.
BlockDescriptor declare_teams_block();

}  // namespace morva::blocks
