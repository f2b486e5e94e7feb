#pragma once
// The tagger block: players of one team tag players of another with a press.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `tagger` block's declaration, built anew at each call.
BlockDescriptor declare_tagger_block();

}  // namespace morva::blocks
