#pragma once
// The rounds block: rounds with named phases on a clock, contestants and knock-outs.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `rounds` block's declaration, built anew at each call.
BlockDescriptor declare_rounds_block();

/// The `rounds` block's rules on its resolved settings (see settings_rules.h).
void rounds_settings_rules(ValueList& settings, std::string_view settings_path,
                           dravo::package::Issues& warnings);

}  // namespace morva::blocks
