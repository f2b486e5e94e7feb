// The save block's hot paths: a tick of key writes (50 players writing 20 keys each into maps
// of a given size, which must stay flat in the size), the snapshots of those 50 players for an
// autosave, and restoring a world save of 2,048 entities (a transform and a part each) into a
// freshly built world; and the build block's: writing a player's 1,000-piece build, and its
// `act` system with 50 builders aiming their ghosts into a scene of 2,000 parts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/build/live/build_act.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/blocks/save/save_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_install.h"

namespace {

namespace mb = morva::blocks;
namespace mw = morva::world;
using morva::schema::Value;

constexpr int players = 50;
constexpr int writes_per_player = 20;

mw::World save_world() {
    std::vector<mb::BlockDescriptor> list = mb::bound_core_blocks();
    list.push_back(mb::declare_save_block());
    mb::bind_declarations(list, mb::block_behaviours());
    std::vector<mw::BlockConfig> configs;
    for (auto& d : list) configs.push_back(mw::block_config_defaults(std::move(d)));
    auto world =
        mw::new_world({1, 30, 128, false}, std::move(configs), morva::physics::new_physics_world());
    mb::install_block_world(*world);
    mw::scene::install_stock_library(*world, mw::scene::StockLibrary{});
    return std::move(*world);
}

std::string numbered(std::string_view head, int n) {
    std::string text(head);
    text += std::to_string(n);
    return text;
}

std::string key_name(int n) { return numbered("prog.k", n); }

// 50 loaded players, each with `keys` keys already written.
std::vector<mb::ScriptId> loaded_players(mw::World& world, int keys) {
    std::vector<mb::ScriptId> ids;
    for (int p = 0; p < players; ++p) {
        const mb::ScriptId id = mw::join_player_entity(world, numbered("p", p))->second;
        mb::load_as_new_player(world, id);
        for (int k = 0; k < keys; ++k) mb::set_player_key(world, id, key_name(k), Value::integer(k));
        ids.push_back(id);
    }
    return ids;
}

void BM_KeyWritesPerTick(benchmark::State& state) {
    mw::World world = save_world();
    const int keys = static_cast<int>(state.range(0));
    const std::vector<mb::ScriptId> ids = loaded_players(world, keys);
    std::vector<std::string> names;
    for (int k = 0; k < writes_per_player; ++k) names.push_back(key_name(k * (keys / 20 + 1) % keys));
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const mb::ScriptId id : ids) {
            for (const std::string& name : names) {
                benchmark::DoNotOptimize(mb::set_player_key(world, id, name, Value::integer(++n)));
            }
        }
    }
    state.SetLabel(std::to_string(players * writes_per_player) + " writes a tick");
}
BENCHMARK(BM_KeyWritesPerTick)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SnapshotsOfFiftyPlayers(benchmark::State& state) {
    mw::World world = save_world();
    const std::vector<mb::ScriptId> ids = loaded_players(world, 500);
    for (auto _ : state) {
        for (const mb::ScriptId id : ids) benchmark::DoNotOptimize(mb::snapshot_player_save(world, id));
    }
}
BENCHMARK(BM_SnapshotsOfFiftyPlayers)->Unit(benchmark::kMicrosecond);

void BM_RestoreWorldSave(benchmark::State& state) {
    mw::World source = save_world();
    const auto saved = *mw::component_by_name(source.registry, "Saved");
    const auto transform = *mw::component_by_name(source.registry, "Transform");
    const auto part = *mw::component_by_name(source.registry, "Part");
    for (int i = 0; i < 2048; ++i) {
        const float x = static_cast<float>(i % 64) * 2, z = static_cast<float>(i / 64) * 2;
        (void)mw::spawn_entity(
            source, {{saved, {}},
                     {transform, {Value::vec3(x, 0, z), Value::number(0), Value::rotation(0, 0, 0, 1)}},
                     {part, {}}});
    }
    const mb::WorldSave save = *mb::snapshot_world_save(source);
    for (auto _ : state) {
        state.PauseTiming();
        mw::World world = save_world();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mb::restore_world_save(world, save));
        state.PauseTiming();
        {
            mw::World gone = std::move(world);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreWorldSave)->Unit(benchmark::kMillisecond);

// A world of the save, inventory and build blocks from a manifest, with a floor, one 100 m
// plot and `parts` more parts scattered over it.
mw::World build_world(int parts) {
    const char* text = R"(
name = "Bench"
engine_api = 1
tick_hz = 30
max_players = 64
[blocks.save]
version = "1"
[blocks.inventory]
version = "1"
[blocks.build]
version = "1"
[blocks.build.settings]
max_per_player = 1000
max_world = 2048
[[placeables]]
id = "wall"
)";
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    auto manifest = dravo::package::read_manifest(*value);
    auto resolved = mb::resolve_game_blocks(manifest->blocks, manifest->tables, {});
    auto world =
        mw::new_world({1, 30, 64, false}, std::move(resolved->configs), morva::physics::new_physics_world());
    mb::install_block_world(*world);
    mw::scene::install_stock_library(*world, mw::scene::StockLibrary{});
    const auto transform = *mw::component_by_name(world->registry, "Transform");
    const auto part = *mw::component_by_name(world->registry, "Part");
    const auto plot = *mw::component_by_name(world->registry, "Plot");
    auto at = [](float x, float y, float z) {
        return morva::schema::ValueList{Value::vec3(x, y, z), Value::number(0), Value::rotation(0, 0, 0, 1)};
    };
    (void)mw::spawn_entity(*world, {{transform, at(0, -0.5f, 0)}, {part, {Value::enumeration(0), Value::vec3(200, 1, 200)}}});
    (void)mw::spawn_entity(*world, {{transform, at(0, 0, 0)},
                                    {plot, {Value::entity(std::nullopt), Value::vec3(100, 16, 100), Value::integer(0),
                                            Value::entity(std::nullopt)}}});
    for (int i = 0; i < parts; ++i) {
        (void)mw::spawn_entity(*world, {{transform, at(static_cast<float>(i % 45) * 2 - 45, 3,
                                                       static_cast<float>(i / 45) * 2 - 45)},
                                        {part, {}}});
    }
    return std::move(*world);
}

void BM_SaveAThousandPieceBuild(benchmark::State& state) {
    mw::World world = build_world(0);
    const mb::ScriptId ann = mw::join_player_entity(world, "ann")->second;
    mb::load_as_new_player(world, ann);
    mb::claim_plot(world, ann, std::nullopt);
    const auto placeable = *mb::placeable_by_id(world, "wall");
    for (int i = 0; i < 1000; ++i) {
        const auto pose = mb::pose_on_surface(
            placeable.shape, {static_cast<float>(i % 40) * 2 - 40, static_cast<float>(i / 400) * 2, static_cast<float>(i / 40 % 10) * 2 - 40}, 0, 0);
        // Spawns count against a tick's allowance of 256.
        if (i % 200 == 0) ++world.tick;
        (void)mb::spawn_piece(world, ann, placeable, pose);
    }
    for (auto _ : state) benchmark::DoNotOptimize(mb::save_build_now(world, ann));
    state.SetLabel(std::to_string(mb::pieces_of(world, ann).size()) + " pieces");
}
BENCHMARK(BM_SaveAThousandPieceBuild)->Unit(benchmark::kMicrosecond);

void BM_ActWithFiftyGhosts(benchmark::State& state) {
    mw::World world = build_world(2000);
    const auto inventory = *mw::component_by_name(world.registry, "Inventory");
    for (int p = 0; p < players; ++p) {
        const mb::ScriptId id = mw::join_player_entity(world, numbered("p", p))->second;
        mb::load_as_new_player(world, id);
        mw::set_component(world, id, inventory,
                          {Value::list({Value::string("wall")}), Value::list({Value::integer(1)}),
                           Value::integer(1), Value::integer(0), Value::integer(-1)});
        mw::PlayerRecord* record = mw::player_record_of(world, id);
        record->input.yaw = static_cast<float>(p) * 0.3f;
        record->input.pitch = -0.5f;
    }
    for (auto _ : state) {
        ++world.tick;
        mb::build_act(world);
    }
}
BENCHMARK(BM_ActWithFiftyGhosts)->Unit(benchmark::kMicrosecond);

}  // namespace
