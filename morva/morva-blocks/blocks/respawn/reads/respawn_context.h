#pragma once
// The respawn block's context in a world: its settings, its kinds, the events it emits and
// hears, and the calls it makes; built once per world when its blocks are set and never changed
// after. The match readers and the client read it too.

#include <cstddef>
#include <optional>

#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The respawn block in one world: its settings, kinds, the events it emits and hears, and the
/// calls it makes.
struct RespawnContext {
    RespawnSettings settings;
    world::KindIndex checkpoint = 0, respawn = 0;
    std::optional<world::KindIndex> health;
    /// The positions of the health block's `current` and `respawn_at` in its `Health`.
    std::optional<std::size_t> health_current, health_respawn_at;
    world::EventHandle spectating, protected_event, checkpoint_reached, respawn_requested;
    std::optional<world::EventHandle> round_started, died, respawned, spectate_step;
    world::BlockFunctionHandle health_respawn, is_held, hold;
    std::optional<world::BlockFunctionHandle> in_round, spawn, clear_spawn, set_spawn;
};

/// Builds the context of the world's respawn block.
RespawnContext resolve_respawn_context(world::ContextResolver& r);

/// The world's respawn context; null when the game does not use the block.
inline const RespawnContext* respawn_context(const world::World& world) {
    return world::block_context<RespawnContext>(world);
}

/// The settings of the world's respawn block (the defaults when the game does not use it).
const RespawnSettings& read_respawn_settings(const world::World& world);

}  // namespace morva::blocks
