#pragma once
// Builds that outlive a visit. With plots, each player's pieces are kept in their save under
// `build.items`, relative to the plot they stand on, and come back into whichever plot the
// player owns next, turned and moved with it. The key is written only once the restore for the
// current plot has finished, so a partial build never replaces a saved one; a saved piece that
// cannot be placed (its placeable gone, out of the plot, over the player's cap, a full world)
// is kept in the save for a later visit rather than dropped. Without plots pieces carry `Saved`
// and come back with the world save instead.
//
// `build.items` is a list of two lists: the placeable ids, each once in order of first use,
// and one item per piece: [index into the ids (Int), position (Vec3, m, whole mm), rotation
// (Vec3, pitch, yaw and roll in whole degrees, YXZ)].

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/build/plot_pieces.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The save key of a player's build.
inline constexpr const char* build_items_key = "build.items";

/// Most saved pieces one restore step places for one player.
inline constexpr std::size_t restore_batch = 64;

/// Notes that the player's build changed; the next save step writes it.
void mark_build_changed(world::World& world, ScriptId player);

/// The save step: writes `build.items` for every changed player whose restore for their
/// current plot has finished; the others stay marked for a later step.
void save_changed_builds(world::World& world);

/// Writes one player's build now when their restore has finished (the player-left hook's
/// last write); false when nothing was written.
bool save_build_now(world::World& world, ScriptId player);

/// Starts bringing the player's saved build back into their plot, once per plot: needs the
/// build block's plots, the player's loaded save and a plot.
void restore_build(world::World& world, ScriptId player);

/// The restore step: places up to 64 saved pieces per player being restored; a finished
/// restore fires `Restored` with the count placed and marks the build changed.
void restore_builds(world::World& world);

/// Forgets the player's restore and kept pieces (their plot was released).
void forget_build_restore(world::World& world, ScriptId player);

/// Whether the player's restore has started; and whether it is still running.
bool build_restored(const world::World& world, ScriptId player);
bool build_restoring(const world::World& world, ScriptId player);

/// The pieces of a `build.items` value; none when it breaks the format anywhere.
std::optional<std::vector<PieceRecord>> decode_build_items(const Value& value);

/// The `build.items` value of the records, in order.
Value encode_build_items(const std::vector<PieceRecord>& records);

}  // namespace morva::blocks
