// Zone occupancy: 20 zone parts and 50 joined players with character bodies, some inside, read
// into kept room.
#include <benchmark/benchmark.h>

#include <vector>

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/scene/part_occupants.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace {

using morva::world::ScriptId;

void BM_PartOccupants20x50(benchmark::State& state) {
    morva::world::World world;
    world.physics = morva::physics::new_physics_world();
    std::vector<ScriptId> zones;
    for (ScriptId id = 1; id <= 20; ++id) {
        (void)morva::world::spawn_with_id(world, id);
        const auto entity = *morva::world::entity_by_id(world, id);
        morva::world::Part part;
        part.size = {6, 4, 6};
        part.collide = false;
        world.store.insert(entity, part);
        world.store.insert(entity,
                           morva::world::Transform{{static_cast<float>(id) * 10.0f, 1, 0}, {}});
        morva::world::scene::build_parts(world, id);
        zones.push_back(id);
    }
    for (ScriptId id = 101; id <= 150; ++id) {
        (void)morva::world::spawn_with_id(world, id);
        (void)morva::world::insert_player(world.players, id, "p", false);
        const float x = static_cast<float>(id - 100) * 4.0f;
        morva::world::create_character_body(world, id, {x, 1, static_cast<float>(id % 3)});
    }
    world.physics->step_physics(0.05f);
    // As the zone block asks, in room kept from call to call.
    morva::world::scene::PartOccupantsRoom room;
    std::vector<std::vector<ScriptId>> lists;
    for (auto _ : state) {
        morva::world::scene::part_occupants_into(world, zones, 0.1f, room, lists);
        benchmark::DoNotOptimize(lists);
    }
}
BENCHMARK(BM_PartOccupants20x50)->Unit(benchmark::kMicrosecond);

}  // namespace
