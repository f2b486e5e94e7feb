#pragma once
// The rpg kit's rpg block: the role-playing game's settings, events and systems.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `rpg` block's declaration, built anew at each call. Its database tables, script
/// functions and hooks come with the kit's own code.
BlockDescriptor declare_rpg_block();

}  // namespace morva::blocks
