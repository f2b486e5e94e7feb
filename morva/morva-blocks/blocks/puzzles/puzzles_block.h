#pragma once
// The puzzles block: mechanisms and puzzles: buttons, levers, plates and their links.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A puzzle node kind: `id`, the kind's own fields, then `solved` and `saved`; values in the bag.
BlockComponent node_component(std::string name, std::vector<FieldDef> own, bool replicated);

/// The payload of `Pressed` and `Refused`: `player`, `id`, `part`.
std::vector<ParamDecl> press_event_fields();

/// The `puzzles` block's declaration, built anew at each call.
BlockDescriptor declare_puzzles_block();

}  // namespace morva::blocks
