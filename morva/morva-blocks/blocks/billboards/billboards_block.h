#pragma once
// The billboards block: entities that show a short text.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `billboards` block's declaration, built anew at each call.
BlockDescriptor declare_billboards_block();

}  // namespace morva::blocks
