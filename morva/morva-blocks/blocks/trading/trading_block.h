#pragma once
// The trading block: trades of items between players.

#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `trading` block's declaration, built anew at each call.
BlockDescriptor declare_trading_block();

/// One side's three offer parameters of the `Completed` event: `kinds_`, `ids_` and `counts_`
/// followed by the side's letter.
std::vector<ParamDecl> offer_params(std::string_view side);

}  // namespace morva::blocks
