#pragma once
// The progression block's context in a world: its settings, its perk ids read once from the
// `[[perks]]` rows, its kinds and the handles of its events; built once per world when its
// blocks are set and never changed after. Other blocks' reads of a player's unlocks reach it
// through `progression_context`.

#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct ProgressionContext {
    ProgressionSettings settings;
    /// The text ids of the `[[perks]]` rows, in row order.
    std::vector<std::string> perk_ids;
    world::KindIndex progress = 0, stats = 0;
    world::EventHandle leveled_up, unlocked, perk_picked, changed;
};

/// Builds the context of the world's progression block.
ProgressionContext resolve_progression_context(world::ContextResolver& r);

/// The world's progression context; null when the game does not use the block.
inline const ProgressionContext* progression_context(const world::World& world) {
    return world::block_context<ProgressionContext>(world);
}

/// The settings of the world's progression block (the defaults when the game does not use it).
const ProgressionSettings& world_progression_settings(const world::World& world);

}  // namespace morva::blocks
