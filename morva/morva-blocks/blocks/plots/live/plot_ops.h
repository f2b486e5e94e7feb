#pragma once
// The plots a game's players own: the `Plot` entities in plot order (ascending script id,
// numbered from 1), their owners, their named parts, and claiming and releasing them. The plots
// block and the build block share these operations (and the places block claims through them):
// with both blocks a claim or a release through either is one claim or release, firing the
// plots block's `Claimed` before the build block's `PlotClaimed`, and `PlotReleased` before
// `Freed`.

#include <optional>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/plots/reads/plots_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Every entity holding `Plot`, in plot order.
std::vector<ScriptId> plot_order(const world::World& world);

/// Whether the entity holds `Plot`.
bool is_plot(const world::World& world, ScriptId entity);

/// The plot's owner; none while free or for an entity without `Plot`.
std::optional<ScriptId> plot_owner(const world::World& world, ScriptId plot);

/// The first entity (ascending id) of the plot's folder or its sub-folders whose part name is
/// `name`; none when the plot has no folder.
std::optional<ScriptId> plot_part(const world::World& world, ScriptId plot, std::string_view name);

/// The plot whose folder holds the entity (the first in plot order); none without a folder.
std::optional<ScriptId> plot_of_part(const world::World& world, ScriptId entity);

/// Claims `wanted` (which must be a free plot) or the first free plot for the player; gives
/// the plot the player already owns unchanged. With the plots block the player's spawn moves
/// to the plot (`spawn_at_plot`) and `Claimed` fires; with the build block's plots the build's
/// `PlotClaimed` fires and its restore starts.
std::optional<ScriptId> claim_plot(world::World& world, ScriptId player,
                                   std::optional<ScriptId> wanted);

/// Frees the player's plot: with the build block's plots the player's pieces leave the world
/// (their save keeps them) and `PlotReleased` fires; with the plots block the spawn goes back
/// and `Freed` fires. False when the player owned none.
bool release_plot(world::World& world, ScriptId player);

}  // namespace morva::blocks
