#pragma once
// The effects block's context in a world: its settings, its kinds, where the engine's
// `Transform` keeps the fields the tweens write, the handle of its `TweenDone` and of its own
// `tween` (which other blocks' parts tween by), and the abilities' colours its cues tint casts
// with; built once per world when its blocks are set. It sits below the block's behaviour
// because the tween readers other blocks use read it too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/effects/effects_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// An `[[abilities]]` row's id and colour (none for no colour or black).
struct AbilityColour {
    std::string id;
    std::optional<schema::Rgb> colour;
};

struct EffectsContext {
    EffectsSettings settings;
    world::KindIndex tween = 0, emitter = 0, music = 0, effect_levels = 0, gesture = 0,
                     telegraph = 0;
    std::optional<world::KindIndex> transform, player, npc;
    /// The positions of `Transform`'s `position` and `rotation`, found with the kind.
    std::size_t transform_position = 0, transform_rotation = 0;
    world::EventHandle tween_done;
    world::BlockFunctionHandle tween_call;
    /// The abilities block's `[[abilities]]` colours, read once in row order (none without
    /// that block).
    std::vector<AbilityColour> ability_colours;
    /// The stock cue each event of the world's blocks plays, by the block's position and the
    /// event's among its events (0 for none); the block's behaviour fills it.
    std::vector<std::vector<std::uint8_t>> cue_codes;
};

/// Builds the context of the world's effects block.
EffectsContext resolve_effects_context(world::ContextResolver& r);

/// The world's effects context; null when the game does not use the block.
inline const EffectsContext* effects_context(const world::World& world) {
    return world::block_context<EffectsContext>(world);
}

}  // namespace morva::blocks
