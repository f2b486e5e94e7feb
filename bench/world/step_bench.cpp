// The world step and the spatial queries at game scale: one tick of a world with 1,000 part
// entities (50 of them dynamic, resting on a floor) and 50 walking players; rays and overlaps
// in a scene of 2,000 parts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_check.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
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

/// 2,000 static parts on a 40 × 50 grid, 2 m apart, at height 0.5; their ids run from
/// `first_part` up.
World part_scene(mw::ScriptId* first_part = nullptr) {
    World world = game_world();
    world.physics->set_deferred_updates(true);
    for (int i = 0; i < 2000; ++i) {
        const mw::ScriptId id = add_part(world, {float(i % 40) * 2, 0.5f, float(i / 40) * 2}, 0.5f,
                                         ph::BodyKind::fixed);
        if (i == 0 && first_part) *first_part = id;
    }
    world.physics->set_deferred_updates(false);
    return world;
}

constexpr int scene_parts = 2000;

// Every query of a run at x = 0 … 79 along the grid's middle row meets a part (the columns
// are 2 m apart, each reaching 0.5 m either side, and every shape reaches at least 1 m); the
// run fails when one found nothing.
void check_every_query_found(benchmark::State& state, std::int64_t empty) {
    bench::check(state, empty == 0, "an overlap found no part");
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
    std::vector<Vec3> starts;
    for (mw::PlayerKey key : keys) {
        starts.push_back(*mw::position_of(world, world.players.records.at(key).entity));
    }
    const std::uint32_t first_tick = world.tick;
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
    // The walkers moved and stayed finite; the step counted its ticks.
    int moved = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto at = mw::position_of(world, world.players.records.at(keys[i]).entity);
        if (!bench::check(state, at && finite(*at), "a walker has no finite position")) return;
        const float dx = at->x - starts[i].x, dz = at->z - starts[i].z;
        moved += dx * dx + dz * dz > 0.01f ? 1 : 0;
    }
    bench::check(state, moved > 0 || seq < 5, "no walker moved");
    bench::check(state, world.tick == first_tick + seq, "the world did not count its ticks");
    state.counters["moved"] = moved;
}
BENCHMARK(BM_StepWorld)->Unit(benchmark::kMicrosecond);

// Rays from in front of the grid, down into it: every hit must be a part of the scene.
template <class Cast>
void cast_rays(benchmark::State& state, Cast cast) {
    mw::ScriptId first = 0;
    World world = part_scene(&first);
    int i = 0;
    std::int64_t hits = 0, strays = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        auto hit = cast(world, Vec3{x, 5, -5});
        benchmark::DoNotOptimize(hit);
        if (!hit) continue;
        ++hits;
        strays +=
            hit->entity < first || hit->entity >= first + scene_parts || !finite(hit->position);
    }
    bench::check(state, hits > 0, "no ray hit the grid");
    bench::check(state, strays == 0, "a ray hit something that is no part of the grid");
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_RaycastEntityApi(benchmark::State& state) {
    cast_rays(state, [](const World& world, Vec3 from) {
        return mw::raycast(world, from, {0.1f, -0.3f, 1}, 100, {});
    });
}
BENCHMARK(BM_RaycastEntityApi);

void BM_ShapeCastRayWithFilter(benchmark::State& state) {
    const mw::QueryFilter filter{.exclude = {1, 2, 3}, .max_distance = 100, .players = false};
    cast_rays(state, [&filter](const World& world, Vec3 from) {
        return mw::shape_cast(world, mw::RayQuery{}, from, {0.1f, -0.3f, 1}, filter);
    });
}
BENCHMARK(BM_ShapeCastRayWithFilter);

void BM_OverlapSphere(benchmark::State& state) {
    World world = part_scene();
    mw::QueryFilter filter;
    int i = 0;
    std::int64_t empty = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        auto found = mw::overlap_ids(world, mw::SphereQuery{3}, {x, 0.5f, 50}, filter);
        benchmark::DoNotOptimize(found.data());
        empty += found.empty();
    }
    check_every_query_found(state, empty);
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapBoxEntityApi(benchmark::State& state) {
    World world = part_scene();
    int i = 0;
    std::int64_t empty = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        auto found = mw::overlap_box(world, {x, 0.5f, 50}, {2, 1, 2}, {});
        benchmark::DoNotOptimize(found.data());
        empty += found.empty();
    }
    check_every_query_found(state, empty);
}
BENCHMARK(BM_OverlapBoxEntityApi);

}  // namespace

namespace {

// The physics world's own share of an overlap, for comparison with the entity queries.
void BM_PhysicsOverlapOnly(benchmark::State& state) {
    World world = part_scene();
    int i = 0;
    std::int64_t empty = 0;
    for (auto _ : state) {
        float x = float(i++ % 80);
        auto found = world.physics->bodies_in_shape(ph::BallShape{3}, {x, 0.5f, 50}, {});
        benchmark::DoNotOptimize(found.data());
        empty += found.empty();
    }
    check_every_query_found(state, empty);
}
BENCHMARK(BM_PhysicsOverlapOnly);

}  // namespace
