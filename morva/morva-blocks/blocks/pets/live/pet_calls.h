#pragma once
// The pets block's 25 script calls, bound as natives.

#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

/// Binds every call of the pets block.
void bind_pet_calls(BlockBinder& b);

/// A pet id or amount argument: an integer as it is, a number truncated toward zero (saturating,
/// NaN 0), anything else 0.
std::int64_t whole_arg(std::span<const Value> args, std::size_t at);

}  // namespace morva::blocks
