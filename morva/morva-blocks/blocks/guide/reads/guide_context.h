#pragma once
// The guide block's context in a world: its settings, its `Guide` kind, its events, and the
// navigation block's arrivals and waypoint road; built once per world when its blocks are set
// and never changed after.

#include <optional>

#include "morva/morva-blocks/blocks/guide/guide_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct GuideContext {
    GuideSettings settings;
    world::KindIndex guide = 0;
    world::EventHandle reached, stuck;
    /// The navigation block's arrivals, heard each tick, and the road its waypoints go by.
    std::optional<world::EventHandle> arrived;
    world::BlockFunctionHandle clear_waypoint;
};

/// Builds the context of the world's guide block.
GuideContext resolve_guide_context(world::ContextResolver& r);

/// The settings of the world's guide block (the defaults when the game does not use it).
const GuideSettings& guide_settings(const world::World& world);

}  // namespace morva::blocks
