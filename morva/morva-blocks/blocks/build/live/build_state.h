#pragma once
// A builder's state: the replicated `Building` (the held placeable, its turn and where its
// ghost stands, which other players see), the plot a plotless player is offered while aiming
// at it ("Claim plot"), and the block's actions on the game's action bar.

#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's `Building`; none without one. A field of another kind reads as its default.
std::optional<BuildingRecord> read_building(const world::World& world, ScriptId player);

/// Writes (or with null removes) the player's `Building`; nothing, and no allocation, when it
/// would not change.
void write_building(world::World& world, ScriptId player, const BuildingRecord* state);

/// The free plot a player without one aims at within 6 m: the plot itself, or the plot whose
/// `sign` is the Part aimed at; none otherwise.
std::optional<ScriptId> aimed_free_plot(const world::World& world, ScriptId player);

/// "Claim plot" while `aimed_free_plot` finds a plot: the label of the build block's press.
std::optional<std::string> claim_plot_label(const world::World& world, ScriptId player);

/// The build block's actions hook: `rotate`, `remove` and (with `menu`) `build`, each only when
/// the list lacks its id, on the first of its keys no action already uses.
void build_actions(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
