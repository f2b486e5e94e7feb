// The game host's tick with 50 players (and the world step alone, whose difference is the
// host's and the scripts' share), and a scripts-only reload of the prophunt starter: the
// package comparison, the script host's reload in place and the new bundle.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/reload_rules.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/loader/loader.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace dravo::game;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

DataValue list3(double x, double y, double z) {
    return DataValue(DataList{DataValue(x), DataValue(y), DataValue(z)});
}

GameHost host_with_players(int players) {
    dravo::package::Package package;
    package.manifest.name = "bench";
    package.manifest.tick_hz = 30;
    package.manifest.max_players = 64;
    package.entities.push_back(
        {"floor",
         std::nullopt,
         {{"Part", DataValue(DataMap{{"size", list3(200, 1, 200)}})},
          {"Transform", DataValue(DataMap{{"position", list3(0, -1, 0)}})}}});
    BuildSources sources;
    sources.stock_images = [] {
        return std::expected<std::vector<dravo::package::StockImage>, std::string>{};
    };
    auto host = build_game_host(std::move(package), {}, 1, sources);
    if (!host) std::abort();
    for (int i = 0; i < players; ++i) {
        if (!join_player(*host, {"p" + std::to_string(i), ""})) std::abort();
    }
    // Navigation views for every player, changing every tick, so every turn sends one.
    host->hooks.player_views = {[](morva::world::World& world, PlayerKey player) {
        dravo::net::ui::NavView view;
        view.trail.push_back({static_cast<float>(world.tick), static_cast<float>(player), 0.0f});
        return std::optional<dravo::net::UiMessageDto>(dravo::net::ui::kind::Navigation{view});
    }};
    return std::move(*host);
}

void BM_HostTick50Players(benchmark::State& state) {
    GameHost host = host_with_players(50);
    for (auto _ : state) {
        TickOutput out = host_tick(host);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_HostTick50Players)->Unit(benchmark::kMicrosecond);

/// The world step alone, for the difference that is the host's own share.
void BM_WorldStep50Players(benchmark::State& state) {
    GameHost host = host_with_players(50);
    for (auto _ : state) {
        auto events = morva::world::step_world(host.world);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_WorldStep50Players)->Unit(benchmark::kMicrosecond);

void BM_ReloadStarterScripts(benchmark::State& state) {
    const std::string folder =
        std::string(TOVLEN_SOURCE_DIR) + "/apps/cli/commands/local/starters/prophunt";
    auto loaded = dravo::package::load_package_folder(folder);
    if (!loaded) {
        state.SkipWithError("the starter does not load");
        return;
    }
    BuildSources sources;
    auto host = build_game_host(loaded->package, {}, 1, sources);
    if (!host) {
        state.SkipWithError("the starter does not build");
        return;
    }
    for (auto _ : state) {
        ReloadResult result = reload_game_scripts(*host, loaded->package);
        if (result.kind == ReloadResult::Kind::Failed) {
            state.SkipWithError("the starter's scripts do not reload");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ReloadStarterScripts)->Unit(benchmark::kMillisecond);

}  // namespace
