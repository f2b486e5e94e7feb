#pragma once
// A core world with a real physics world, a floor whose top is at y = 0, joined players with
// character bodies, parts with bodies, and a tick loop that moves players as the world step
// does (one move per player, then the physics step).

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world::testing {

/// The name of the engine's movement block, whose settings and functions the tests reach.
inline constexpr std::string_view player_controller_block = "player_controller";

struct CharacterWorld {
    /// The core blocks followed by `extra`.
    explicit CharacterWorld(std::vector<blocks::BlockDescriptor> extra = {})
        : world([&extra] {
              World w = core_world(std::move(extra));
              w.physics = physics::new_physics_world();
              return w;
          }()) {}
    World world;
    BodyHandle floor =
        world.physics->add_fixed_body(physics::BoxShape{{50, 0.5f, 50}}, {0, -0.5f, 0}, Quat{});

    /// Sets the player controller's setting at `at`; the world's block contexts are found anew,
    /// as a new world's would be, so that moves read the setting.
    void set_controller(std::size_t at, Value value) {
        for (BlockConfig& b : world.blocks) {
            if (b.descriptor.name == player_controller_block) b.settings.at(at) = std::move(value);
        }
        if (!resolve_block_contexts(world)) std::abort();
    }
    /// A joined player standing on the floor at (x, z), with the given action ids.
    ScriptId join(float x = 0, float z = 0, std::vector<std::string> actions = {}) {
        auto joined = join_player_entity(world, "ann");
        if (!joined) std::abort();
        teleport_player(world, joined->second, {x, 0.91f, z});
        set_player_actions(world, joined->first, std::move(actions));
        return joined->second;
    }
    /// An entity with a character but no player record, at `at`.
    ScriptId spawn(Vec3 at = {0, 0.9f, 0}) {
        ScriptId id = spawn_bare();
        spawn_player_character(world, id, "ann", at);
        return id;
    }
    ScriptId spawn_bare() {
        ScriptId id = *allocate_script_id(world);
        if (!spawn_with_id(world, id)) std::abort();
        return id;
    }
    /// A part of full size `size` at `at` with a fixed (or kinematic) body.
    ScriptId part(Vec3 at, Vec3 size, bool kinematic = false) {
        ScriptId id = spawn_bare();
        ecs::Entity e = entity(id);
        world.store.insert(e, Transform{at, Quat{}});
        Part p;
        p.size = size;
        p.body = kinematic ? 1 : 0;
        world.store.insert(e, p);
        physics::ShapeDesc box = physics::BoxShape{{size.x / 2, size.y / 2, size.z / 2}};
        BodyHandle body =
            kinematic ? world.physics->add_body(physics::BodyKind::kinematic, box, at, Quat{})
                      : world.physics->add_fixed_body(box, at, Quat{});
        index_body(world, body, id);
        bodies[id] = body;
        return id;
    }
    ecs::Entity entity(ScriptId id) { return *entity_by_id(world, id); }
    template <class T>
    const T* get(ScriptId id) {
        return world.store.get<T>(entity(id));
    }
    template <class T>
    void put(ScriptId id, T value) {
        world.store.insert(entity(id), std::move(value));
    }
    /// One tick: each listed player moves with its input, then physics steps.
    void tick(const std::vector<std::pair<ScriptId, ControlInput>>& inputs) {
        for (const auto& [id, input] : inputs) step_player_move(world, id, input);
        world.moved_tick = world.tick;
        world.physics->step_physics(1.0f / float(world.tick_hz));
        ++world.tick;
    }
    void ticks(ScriptId id, const ControlInput& input, int n) {
        for (int i = 0; i < n; ++i) tick({{id, input}});
    }
    std::map<ScriptId, BodyHandle> bodies;
};

/// An input pushing the stick forward (along −z at yaw 0).
inline ControlInput forward(float amount = 1.0f) {
    ControlInput in;
    in.stick = {0.0f, -amount};
    return in;
}

}  // namespace morva::world::testing
