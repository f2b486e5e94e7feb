#pragma once
// The jobs block: named jobs with teams, holder limits and salaries paid in coins.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `jobs` block's declaration, built anew at each call.
BlockDescriptor declare_jobs_block();

}  // namespace morva::blocks
