#pragma once
// The runs block: timed runs of one player over a course of gates, lap by lap.

#include <span>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// `player`: Entity and `course`: string <= 32, then the given parameters: the head of every
/// event payload and function parameter list of the runs block.
std::vector<ParamDecl> player_course_params(std::vector<ParamDecl> more = {});

/// The row check of `[[courses]]`: every row named, no name twice.
dravo::package::Issues check_course_rows(std::string_view prefix, std::span<const ValueList> rows);

/// The `runs` block's declaration, built anew at each call.
BlockDescriptor declare_runs_block();

}  // namespace morva::blocks
