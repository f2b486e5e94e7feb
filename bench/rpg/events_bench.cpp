// The map-event runner of the rpg-2d starter with 24 joined players walking its town on the
// grid: one runner pass a tick (database refresh, copy index, arrivals, triggers, encounters,
// parallel pages, autosave), the pass of a tick on which every player's copies are refreshed,
// the whole world step that also runs the grid walking, and one player's round trip from the
// town to the forest and back (its copies dropped and made anew each way).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/loader/loader.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/runner/map_runner.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace dravo::game;

struct Town {
    GameHost host;
    std::vector<morva::world::JoinedPlayer> players;
};

std::optional<Town> starter_with_players(int count) {
    const std::string folder =
        std::string(TOVLEN_SOURCE_DIR) + "/apps/cli/commands/local/starters/rpg-2d";
    auto loaded = dravo::package::load_package_folder(
        folder, morva::world::package::package_load_options());
    if (!loaded) return std::nullopt;
    BuildSources sources;
    auto host = build_game_host(loaded->package, {}, 1, sources);
    if (!host) return std::nullopt;
    Town town{std::move(*host), {}};
    for (int i = 0; i < count; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        auto joined = join_player(town.host, {std::move(name), ""});
        if (!joined) return std::nullopt;
        town.players.push_back(*joined);
    }
    // The first steps put everyone on the start spot and load their adventures.
    for (int i = 0; i < 5; ++i) (void)morva::world::step_world(town.host.world);
    // Every player stands on a map with its adventure loaded, or the figures mean nothing.
    const auto* state = morva::kit_rpg::kit_state(town.host.world);
    if (!state || state->records.size() != town.players.size()) return std::nullopt;
    for (const auto& [player, record] : state->records) {
        if (!record.loaded || !record.last_place) return std::nullopt;
    }
    return town;
}

// Each player pushes one of the four directions, turning every 20 ticks.
void push_sticks(Town& town) {
    static const float dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const std::uint32_t tick = town.host.world.tick;
    for (std::size_t i = 0; i < town.players.size(); ++i) {
        morva::world::ControlInput in;
        const auto& d = dirs[(i + tick / 20) % 4];
        in.stick = {d[0], d[1]};
        morva::world::set_player_input(town.host.world, town.players[i].first, in);
    }
}

// Times the runner's pass of every tick, or only of the ticks on which the copies of every
// player are refreshed (one in 15). The world step would run the runner itself: its own pass
// is switched off, so the timed pass is the tick's only one.
void time_runner_pass(benchmark::State& state, bool refresh_ticks_only) {
    auto town = starter_with_players(24);
    if (!town) {
        state.SkipWithError("the starter does not build");
        return;
    }
    for (auto& block : town->host.world.blocks) {
        for (auto& system : block.descriptor.systems) {
            if (block.descriptor.name == "rpg" && system.name == "rpg_events") system.run = nullptr;
        }
    }
    auto& world = town->host.world;
    const auto calls = morva::blocks::rpg_adventure_calls();
    for (auto _ : state) {
        state.PauseTiming();
        push_sticks(*town);
        (void)morva::world::step_world(world);
        while (refresh_ticks_only && world.tick % 15 != 0) {
            morva::kit_rpg::rpg_events(world, calls);
            push_sticks(*town);
            (void)morva::world::step_world(world);
        }
        state.ResumeTiming();
        morva::kit_rpg::rpg_events(world, calls);
    }
}

void BM_MapEvents24Players(benchmark::State& state) { time_runner_pass(state, false); }
BENCHMARK(BM_MapEvents24Players)->Unit(benchmark::kMicrosecond);

void BM_MapEventsRefreshTick24Players(benchmark::State& state) { time_runner_pass(state, true); }
BENCHMARK(BM_MapEventsRefreshTick24Players)->Unit(benchmark::kMicrosecond);

void BM_WorldStep24GridWalkers(benchmark::State& state) {
    auto town = starter_with_players(24);
    if (!town) {
        state.SkipWithError("the starter does not build");
        return;
    }
    for (auto _ : state) {
        push_sticks(*town);
        auto events = morva::world::step_world(town->host.world);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_WorldStep24GridWalkers)->Unit(benchmark::kMicrosecond);

void BM_TownForestRoundTrip(benchmark::State& state) {
    auto town = starter_with_players(24);
    if (!town) {
        state.SkipWithError("the starter does not build");
        return;
    }
    auto& world = town->host.world;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto key = town->players[next++ % town->players.size()].first;
        const bool there = !morva::kit_rpg::run_travel(world, key, "forest", 2, 2, 0);
        const bool back = !morva::kit_rpg::run_travel(world, key, "town", 16, 12, 1);
        if (!there || !back) {
            state.SkipWithError("a travel was refused");
            return;
        }
    }
}
BENCHMARK(BM_TownForestRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
