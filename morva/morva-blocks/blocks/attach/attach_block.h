#pragma once
// The attach block: entities that follow another entity or one of its marks.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `attach` block's declaration, built anew at each call.
BlockDescriptor declare_attach_block();

}  // namespace morva::blocks
