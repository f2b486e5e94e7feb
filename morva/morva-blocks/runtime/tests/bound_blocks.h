#pragma once
// Block entries for the readers' test worlds: each declaration bound through the one road
// first, so that the world builds the block's context as a game's world does, with the
// declared defaults for its settings; and the engine's world with one such block added.

#include <cstdlib>
#include <span>
#include <utility>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks::testing {

inline BlockConfig bound_config(BlockDescriptor declaration) {
    bind_declarations(std::span(&declaration, 1), block_behaviours());
    return world::block_config_defaults(std::move(declaration));
}

/// The engine's world with the block added, bound as in a game, and its context built.
inline world::World engine_world_with(BlockDescriptor block) {
    world::World w = world::testing::engine_world();
    bind_declarations(std::span(&block, 1), block_behaviours());
    for (const BlockComponent& c : block.components) {
        if (!world::register_component(
                w.registry,
                world::ComponentDef{c.name, world::clone_fields(c.fields), c.replicated, c.ops},
                block.name))
            std::abort();
    }
    w.blocks.push_back(world::block_config_defaults(std::move(block)));
    if (!world::resolve_block_contexts(w)) std::abort();
    return w;
}

}  // namespace morva::blocks::testing
