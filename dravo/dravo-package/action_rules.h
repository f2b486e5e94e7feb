#pragma once
// The rules one action declaration must keep, shared by the package checks, the script calls
// that declare actions and the blocks whose rows declare them.

#include <optional>
#include <string>

#include "dravo/dravo-package/action_def.h"

namespace dravo::package {

/// The first rule the action breaks, as its message; none when it is sound.
std::optional<std::string> validate_action(const ActionDef& action);

}  // namespace dravo::package
