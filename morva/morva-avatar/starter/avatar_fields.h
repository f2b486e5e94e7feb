#pragma once
// The fields of the `Avatar` component (its types, ranges and defaults), which the avatar core
// block declares: replicated, without an operation table, so the world keeps its values in the
// entity's bag.

#include <string_view>
#include <vector>

#include "morva/morva-schema/field_type.h"

namespace morva::avatar {

/// The component's name.
inline constexpr std::string_view avatar_component_name = "Avatar";

/// The fourteen field definitions in order; their defaults are `avatar_values` of the default
/// look with a badge of 0.
std::vector<schema::FieldDef> avatar_fields();

}  // namespace morva::avatar
