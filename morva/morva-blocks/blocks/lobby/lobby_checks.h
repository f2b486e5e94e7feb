#pragma once
// The settings check of the lobby: it switches the rounds block's `auto_start` off (the lobby
// starts rounds itself), every mode a map offers exists, and the teams a mode asks for exist.

#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The lobby's rules across the rounds and teams blocks; writes the rounds block's `auto_start`.
void check_lobby_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins,
                          dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
