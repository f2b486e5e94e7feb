#pragma once
// The avatar block: players' figures, their component kept in the entity's bag.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The avatar descriptor, built anew at each call.
BlockDescriptor declare_avatar_block();

/// The `Avatar` component of a player's figure: fourteen fields, replicated, kept in the bag.
BlockComponent avatar_component_def();

/// The avatar block's rewrite: a `character` table spreads into top-level `character` (its
/// `image`) and `character_<key>` entries, each replacing an earlier entry of its key.
void avatar_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                             dravo::package::Issues& problems);

}  // namespace morva::blocks
