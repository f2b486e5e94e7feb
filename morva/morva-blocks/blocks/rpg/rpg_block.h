#pragma once
// The rpg kit's rpg block: the role-playing game's settings, events, script functions, systems
// and its database tables (heroes, enemies, skills, troops, encounters).

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `rpg` block's declaration with the row checks of its tables, built anew at each call.
/// The natives of its script functions and its hooks come with the kit's own code; until then
/// a call of one of its functions fails as any function without a native does.
BlockDescriptor declare_rpg_block();

}  // namespace morva::blocks
