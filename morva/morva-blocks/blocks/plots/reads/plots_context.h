#pragma once
// The plots block's context in a world: its settings, its `Plot` kind, the handles of its events
// and of the spawning functions a claimed plot moves the spawn by; built once per world when its
// blocks are set and never changed after. The build checks find plots by it too.

#include <optional>

#include "morva/morva-blocks/blocks/plots/plots_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct PlotsContext {
    PlotsSettings settings;
    world::KindIndex plot = 0;
    world::EventHandle claimed, freed;
    /// The spawning block's spawns, which a claimed plot moves.
    std::optional<world::BlockFunctionHandle> set_spawn, clear_spawn, respawn;
};

/// Builds the context of the world's plots block.
PlotsContext resolve_plots_context(world::ContextResolver& r);

/// The world's plots context; null when the game does not use the block.
inline const PlotsContext* plots_context(const world::World& world) {
    return world::block_context<PlotsContext>(world);
}

/// The `Plot` kind: the plots block's, else the build block's copy; none without either.
std::optional<world::KindIndex> plot_kind(const world::World& world);

/// The plots block's settings of the running game (the defaults without the block).
const PlotsSettings& plots_settings(const world::World& world);

/// The player's plot: the first `Plot` by ascending id whose owner is the player, its owner
/// read in place.
std::optional<ScriptId> plot_of(const world::World& world, ScriptId player);

}  // namespace morva::blocks
