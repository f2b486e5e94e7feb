#pragma once
// The trading block's script calls that ask, answer, offer and query: `request`, `accept`,
// `decline`, `cancel`, `offer`, `adjust`, `ready`, `confirm` (which runs the swap), `gift`,
// `allowed`, `partner`, `friends`, `tradable`, `freeCoins`, `ui`, `words` and `ended`.
// Player arguments must name joined players ("argument {n}: expected a player entity", "entity
// {id} is not a player"); other arguments read leniently.

#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

/// Registers the calls above.
void bind_trade_calls(BlockBinder& b);

}  // namespace morva::blocks
