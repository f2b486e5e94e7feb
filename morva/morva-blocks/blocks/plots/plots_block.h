#pragma once
// The plots block: building plots that players claim, with their spawn moved to them.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `Plot` component (owner, size, piece limit, sign), built anew at each call; the plots and
/// build blocks both declare it.
BlockComponent plot_component();

/// The `plots` block's declaration, built anew at each call.
BlockDescriptor declare_plots_block();

}  // namespace morva::blocks
