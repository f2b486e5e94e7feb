#pragma once
// The bots block: how many fill bots a room keeps, and the mark they carry.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The bots descriptor, built anew at each call.
BlockDescriptor declare_bots_block();

}  // namespace morva::blocks
