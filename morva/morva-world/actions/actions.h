#pragma once
// The game's declared actions at run time (the `GameActions` resource), the engine's and the
// blocks' additions to them, and the check that the action bar can hold them all.

#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using dravo::package::ActionDef;

/// The action bar's width: one held-action bit per action.
inline constexpr std::size_t action_bar_size = 32;

/// The game's declared actions, in manifest row order.
struct GameActions {
    std::vector<ActionDef> actions;
};

/// Stores the game's action list, replacing an earlier one.
void insert_actions(World& world, std::vector<ActionDef> actions);

/// The stored list; empty without one.
std::vector<ActionDef> game_actions(const World& world);

/// The list with the engine's hold actions the player controller's moves need (Sprint for
/// sprint; Crouch for crouch, slide or swim; an action of the same id is kept and made a hold
/// action), then every block's own actions in block order, ids already listed skipped.
std::vector<ActionDef> add_move_actions(World& world, std::vector<ActionDef> actions);

/// One warning when the game's actions with the engine's and blocks' own exceed the bar.
dravo::package::Issues check_actions(World& world, const std::vector<ActionDef>& actions);

}  // namespace morva::world
