#pragma once
// The trading block: trades of items between players.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `trading` block's declaration, built anew at each call.
BlockDescriptor declare_trading_block();

}  // namespace morva::blocks
