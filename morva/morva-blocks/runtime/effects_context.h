#pragma once
// The effects block's context in a world: its settings, its kinds, the handle of its
// `TweenDone` and of its own `tween` (which other blocks' parts tween by), and the abilities'
// rows its cues colour casts by; built once per world when its blocks are set. It sits here,
// below the block's behaviour, because the tween readers other blocks use read it too.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/effects/effects_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct EffectsContext {
    EffectsSettings settings;
    world::KindIndex tween = 0, emitter = 0, music = 0, effect_levels = 0, gesture = 0,
                     telegraph = 0;
    std::optional<world::KindIndex> transform, player, npc;
    world::EventHandle tween_done;
    world::BlockFunctionHandle tween_call;
    /// The abilities block's `[[abilities]]` rows, read once (none without that block).
    std::vector<ValueList> ability_rows;
};

/// Builds the context of the world's effects block.
EffectsContext resolve_effects_context(world::ContextResolver& r);

/// The world's effects context; null when the game does not use the block.
inline const EffectsContext* effects_context(const world::World& world) {
    return world::block_context<EffectsContext>(world);
}

}  // namespace morva::blocks
