#pragma once
// The settings check that notices several blocks acting on the same primary press.

#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Warns when two or more of the inventory (unless its items are the weapons), the tagger and
/// the weapons react to every primary press.
void check_primary_press(std::span<BlockConfig> configs,
                         std::span<const dravo::package::BlockPin> pins,
                         dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
