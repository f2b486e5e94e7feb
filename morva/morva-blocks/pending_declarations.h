#pragma once
// The bridge for blocks whose declarations do not yet carry what central code asks of them
// (their settings steps, whether they check their own arguments, whether they are always on,
// the world's tags on their events; every clock setter and host service is its block's own
// already): the entries
// still kept here by block name are copied into a declaration that leaves them unset. Every block
// list and every world takes its declarations through it, so central code reads only the
// declaration. An entry goes once its block's own declaration carries it; a block without entries
// is left as it is.

#include <span>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Fills what the declaration leaves unset from the entries kept for its block's name; running
/// it again changes nothing.
void add_pending_declarations(BlockDescriptor& block);

/// The same for every declaration of the list.
void add_pending_declarations(std::span<BlockDescriptor> blocks);

}  // namespace morva::blocks
