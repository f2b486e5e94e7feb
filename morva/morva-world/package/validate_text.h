#pragma once
// The name rules that the package checks share.

#include "dravo/dravo-package/name_rules.h"

namespace morva::world::package {

using dravo::package::is_icon_name;
using dravo::package::is_plain_name;

}  // namespace morva::world::package
