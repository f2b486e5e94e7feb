#pragma once
// A mirror client world at 30 Hz with the engine kinds and the block kinds the view reads
// (`Tween`, `Attached`, the latter with the attach block's context), and helpers that place
// entities in it.

#include <cstdlib>
#include <span>

#include "morva/morva-blocks/blocks/attach/attach_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client::testing {

using namespace world::testing;

struct ViewWorld {
    ClientWorld cw{engine_world()};
    world::KindIndex tween = 0;
    world::KindIndex attached = 0;

    ViewWorld() {
        cw.world.mirror = true;
        cw.world.tick_hz = 30;
        tween = *world::register_component(cw.world.registry,
                                           world::ComponentDef{"Tween", {}, true, std::nullopt},
                                           std::string("effects"));
        attached = *world::register_component(
            cw.world.registry, world::ComponentDef{"Attached", {}, true, std::nullopt},
            std::string("attach"));
        // The attach block itself, bound as in a game, so that its context knows `Attached`.
        blocks::BlockDescriptor attach = blocks::declare_attach_block();
        blocks::bind_declarations(std::span(&attach, 1), blocks::block_behaviours());
        cw.world.blocks.push_back(world::block_config_defaults(std::move(attach)));
        if (!world::resolve_block_contexts(cw.world)) std::abort();
    }

    world::World& w() { return cw.world; }

    /// Spawns `id` with a `Transform` at `p` turned by `q`.
    ecs::Entity place(world::ScriptId id, schema::Vec3 p, schema::Quat q = {}) {
        if (!world::entity_exists(cw.world, id)) spawn(cw.world, id);
        const ecs::Entity e = *world::entity_by_id(cw.world, id);
        cw.world.store.insert(e, world::Transform{p, q});
        return e;
    }

    /// A straight tween from `from` to `to` over `seconds`, started at world time 0.
    void tween_to(world::ScriptId id, schema::Vec3 from, schema::Vec3 to, double seconds) {
        world::set_component(
            cw.world, id, tween,
            {V(from.x, from.y, from.z), R(0, 0, 0, 1), V(to.x, to.y, to.z), B(true), E(0), F(0),
             R(0, 0, 0, 1), F(seconds), E(0), E(0), F(0), L({})});
    }
};

}  // namespace morva::client::testing
