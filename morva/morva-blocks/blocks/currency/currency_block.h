#pragma once
// The currency block: coin wallets and the game's named resources.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `currency` block's declaration, built anew at each call.
BlockDescriptor declare_currency_block();

}  // namespace morva::blocks
