#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

using world::World;

BallsContext resolve_balls_context(world::ContextResolver& r) {
    BallsContext c;
    c.settings = r.settings(balls_settings_table());
    c.ball = r.component("Ball");
    c.bumper = r.component("Bumper");
    c.ball_surface = r.component("BallSurface");
    c.flipper = r.component("Flipper");
    c.ball_trigger = r.component("BallTrigger");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.grabbable = r.kind("Grabbable");
    c.hit = r.event("Hit");
    c.enter = r.event("Enter");
    c.leave = r.event("Leave");
    return c;
}

std::vector<ScriptId> balls_holders(const World& world, world::KindIndex BallsContext::*kind) {
    std::vector<ScriptId> ids;
    balls_holders_into(world, kind, ids);
    return ids;
}

void balls_holders_into(const World& world, world::KindIndex BallsContext::*kind,
                        std::vector<ScriptId>& ids) {
    ids.clear();
    const auto k = world::kind_of(world, kind);
    if (!k) return;
    for (const auto& [id, entity] : world::holders_ascending(world, *k)) {
        if (world::component_values(world, id, *k)) ids.push_back(id);
    }
}

}  // namespace morva::blocks
