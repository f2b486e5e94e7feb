#pragma once
// A player's movement effects without the ones its statuses cause.

#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The rows of a player's `MoveEffects` (one value list per effect, in the kind's field order)
/// whose `keys` value is not a text beginning "status:", in order, as copies; every row when
/// the fields have no `keys`.
std::vector<ValueList> status_free_effects(std::span<const ValueList> rows,
                                           std::span<const FieldDef> fields);

}  // namespace morva::blocks
