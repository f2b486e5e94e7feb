/*
 * Gives access to the world's one `LeaderboardsState`: reading yields null until the mutable
 * accessor has inserted an empty state on first use.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_state.h"

namespace morva::blocks {

const LeaderboardsState* leaderboards_state(const world::World& world) {
    return world.store.resource<LeaderboardsState>();
}

LeaderboardsState& leaderboards_state_mut(world::World& world) {
    if (LeaderboardsState* s = world.store.resource_mut<LeaderboardsState>()) return *s;
    world.store.insert_resource(LeaderboardsState{});
    // Looked up again so that the reference is to the stored object, not to the temporary.
    return *world.store.resource_mut<LeaderboardsState>();
}

}  // namespace morva::blocks
