#pragma once
// A small world for the replication tests: four replicated kinds kept in pools (A, B and the
// Transform, Phase and Player kinds the relevance rules read) and one kind that is not
// replicated, with helpers that spawn, write, disable and destroy, and one that steps a tick.

#include <map>
#include <optional>
#include <string>

#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/replica/log.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world::testing {

struct ReplicaWorld {
    World world = make();
    KindIndex a = add("A", true);
    KindIndex b = add("B", true);
    KindIndex hidden = add("Hidden", false);
    KindIndex transform = add("Transform", true);
    KindIndex phase = add("Phase", true);
    KindIndex player = add("Player", true);

    static World make() {
        World w;
        w.tick_hz = 20;
        return w;
    }
    KindIndex add(const char* name, bool replicated) {
        return *register_component(world.registry, ComponentDef{name, {}, replicated, std::nullopt},
                                   std::string("game"));
    }
    ScriptId spawn_id(ScriptId id) { return spawn(world, id); }
    void write(ScriptId id, KindIndex kind, ValueList values) {
        set_component(world, id, kind, std::move(values));
    }
    void remove(ScriptId id, KindIndex kind) { remove_component(world, id, kind); }
    void disable(ScriptId id, bool on) {
        ecs::Entity e = *entity_by_id(world, id);
        if (on) {
            world.store.insert(e, Disabled{});
        } else {
            world.store.remove<Disabled>(e);
        }
    }
    void destroy(ScriptId id) {
        if (!destroy_entity(world, id)) std::abort();
    }
    /// Raises the world tick and records it.
    void step(ReplicaLog& log) {
        ++world.tick;
        track_changes(log, world);
    }
    /// A log of the world as it stands, its window the world's.
    ReplicaLog log() { return init_replica_log(write_snapshot(world), replica_window(world)); }
};

}  // namespace morva::world::testing
