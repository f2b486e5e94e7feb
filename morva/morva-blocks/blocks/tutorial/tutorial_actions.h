#pragma once
// The check of the tutorial steps' action pointers and action conditions against the actions a
// player of the game can press.

#include <span>
#include <string>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The actions every game has besides its own, in the order the check lists them.
inline constexpr const char* tutorial_builtin_actions[] = {"jump", "primary", "interact"};

/// When the game uses the tutorial block: one issue per step (of a tutorial that exists, that
/// parses) whose `point` or `until` names an action that is neither among `game_actions` (the
/// game's action ids, its movement actions included) nor built in, at the path of that field.
dravo::package::Issues tutorial_action_errors(std::span<const BlockConfig> configs,
                                              std::span<const std::string> game_actions);

}  // namespace morva::blocks
