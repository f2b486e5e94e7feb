#pragma once
// The health block's context in a world: its settings, its kinds, the handles of its events and
// of the calls a death and a respawn make; built once per world when its blocks are set and
// never changed after. The readers of `Health` below the behaviour (the client's among them)
// take it too.

#include <optional>

#include "morva/morva-blocks/blocks/health/health_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The health block in one world: its settings, kinds, events and the calls a death and a
/// respawn make.
struct HealthContext {
    HealthSettings settings;
    world::KindIndex health = 0, status = 0;
    world::EventHandle damaged, died, respawned, healed, absorbed;
    /// The player controller's freeze, the vehicles' exit and the spawning block's respawn.
    std::optional<world::BlockFunctionHandle> freeze, exit_vehicle, respawn;
};

/// Builds the context of the world's health block.
HealthContext resolve_health_context(world::ContextResolver& r);

/// The world's health context; null when the game does not use the block.
inline const HealthContext* health_context(const world::World& world) {
    return world::block_context<HealthContext>(world);
}

}  // namespace morva::blocks
