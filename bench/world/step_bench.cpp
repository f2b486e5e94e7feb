// The world step and the spatial queries at game scale: one tick of a world with 1,000 part
// entities (50 of them dynamic, resting on a floor) and 50 walking players; rays and overlaps
// in a scene of 2,000 parts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/tick/tick.h"

namespace {

namespace mw = morva::world;
namespace ph = morva::physics;
using morva::schema::Vec3;
using mw::World;

World game_world() {
    std::vector<mw::BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(mw::block_config_defaults(std::move(d)));
    }
    return std::move(*mw::new_world({}, std::move(configs), ph::new_physics_world()));
}

/// A part entity with a box body of half size `half` (m) at `at`.
mw::ScriptId add_part(World& world, Vec3 at, float half, ph::BodyKind kind) {
    mw::ScriptId id = *mw::allocate_script_id(world);
    (void)mw::spawn_with_id(world, id);
    ph::ShapeDesc shape = ph::BoxShape{{half, half, half}};
    ph::BodyHandle body = world.physics->add_body(kind, shape, at, {});
    mw::index_body(world, body, id);
    auto entity = *mw::entity_by_id(world, id);
    world.store.insert(entity, mw::Transform{at, {}});
    world.store.insert(entity, mw::Part{.size = {2 * half, 2 * half, 2 * half}});
    world.store.insert(entity, mw::PartBody{{}, shape, body, at, static_cast<std::uint8_t>(kind)});
    return id;
}

/// 2,000 static parts on a 40 × 50 grid, 2 m apart, at height 0.5.
World part_scene() {
    World world = game_world();
    world.physics->set_deferred_updates(true);
    for (int i = 0; i < 2000; ++i) {
        add_part(world, {float(i % 40) * 2, 0.5f, float(i / 40) * 2}, 0.5f, ph::BodyKind::fixed);
    }
    world.physics->set_deferred_updates(false);
    return world;
}

void BM_StepWorld(benchmark::State& state) {
    World world = game_world();
    world.physics->set_deferred_updates(true);
    add_part(world, {0, -50, 0}, 50, ph::BodyKind::fixed);  // the floor, top at y = 0
    for (int i = 0; i < 949; ++i) {
        add_part(world, {float(i % 30) * 3, 0.5f, float(i / 30) * 3}, 0.5f, ph::BodyKind::fixed);
    }
    for (int i = 0; i < 50; ++i) {
        add_part(world, {-12 - float(i % 10) * 3, 0.5f, -12 - float(i / 10) * 3}, 0.5f,
                 ph::BodyKind::dynamic);
    }
    world.physics->set_deferred_updates(false);
    std::vector<mw::PlayerKey> keys;
    for (int i = 0; i < 50; ++i) keys.push_back(mw::join_player_entity(world, "walker")->first);
    for (int i = 0; i < 40; ++i) mw::step_world(world);  // let the dynamic parts settle
    std::uint32_t seq = 0;
    for (auto _ : state) {
        ++seq;
        for (mw::PlayerKey key : keys) {
            mw::ControlInput in;
            in.tick = seq;
            in.stick = {std::sin(seq * 0.05f), std::cos(seq * 0.05f)};
            in.held_actions = (seq / 20) % 2;
            mw::set_player_input(world, key, in);
        }
        benchmark::DoNotOptimize(mw::step_world(world));
    }
}
BENCHMARK(BM_StepWorld)->Unit(benchmark::kMicrosecond);

void BM_RaycastEntityApi(benchmark::State& state) {
    World world = part_scene();
    int i = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        benchmark::DoNotOptimize(mw::raycast(world, {x, 5, -5}, {0.1f, -0.3f, 1}, 100, {}));
    }
}
BENCHMARK(BM_RaycastEntityApi);

void BM_ShapeCastRayWithFilter(benchmark::State& state) {
    World world = part_scene();
    mw::QueryFilter filter{.exclude = {1, 2, 3}, .max_distance = 100, .players = false};
    int i = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        benchmark::DoNotOptimize(
            mw::shape_cast(world, mw::RayQuery{}, {x, 5, -5}, {0.1f, -0.3f, 1}, filter));
    }
}
BENCHMARK(BM_ShapeCastRayWithFilter);

void BM_OverlapSphere(benchmark::State& state) {
    World world = part_scene();
    mw::QueryFilter filter;
    int i = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        benchmark::DoNotOptimize(mw::overlap_ids(world, mw::SphereQuery{3}, {x, 0.5f, 50}, filter));
    }
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapBoxEntityApi(benchmark::State& state) {
    World world = part_scene();
    int i = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        benchmark::DoNotOptimize(mw::overlap_box(world, {x, 0.5f, 50}, {2, 1, 2}, {}));
    }
}
BENCHMARK(BM_OverlapBoxEntityApi);

}  // namespace

namespace {

// The physics world's own share of an overlap, for comparison with the entity queries.
void BM_PhysicsOverlapOnly(benchmark::State& state) {
    World world = part_scene();
    int i = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        benchmark::DoNotOptimize(
            world.physics->bodies_in_shape(ph::BallShape{3}, {x, 0.5f, 50}, {}));
    }
}
BENCHMARK(BM_PhysicsOverlapOnly);

}  // namespace
