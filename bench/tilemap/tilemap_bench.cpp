// A 128 × 128 map with four decor layers: its collision rectangles and draw list, reading its
// file's JSON value, and a fill of the whole map. Each benchmark checks what it computed.
#include <benchmark/benchmark.h>

#include <random>

#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/paint.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"

namespace {

namespace mt = morva::tilemap;

// Patchy layers (runs of equal tiles, as painted maps have), a maze-like collision grid.
mt::TileMap big_map() {
    mt::TileMap m = *mt::new_tile_map("big", "Big", 128, 128, "images/t.png", 1);
    // The fixed seed gives the same map in each run. The layers share this one generator, so
    // changing the order of the fills below, or adding a draw, changes the map that is measured.
    std::mt19937 rng(3);
    auto patchy = [&](std::vector<std::uint32_t>& cells) {
        for (std::size_t i = 0; i < cells.size();) {
            // About two runs in three are tile 0; the rest take one tile from 1 to 64.
            const std::uint32_t v = rng() % 3 ? 0 : 1 + rng() % 64;
            const std::size_t run = 1 + rng() % 8;
            // Runs follow the flat cell index, so one can carry over from the end of a row into
            // the next. The size test cuts the last run short: with 3 cells left, a run of 8
            // writes 3.
            for (std::size_t k = 0; k < run && i < cells.size(); ++k) cells[i++] = v;
        }
    };
    patchy(m.ground);
    // `patchy` fills as many cells as the vector already has, so each layer gets its full size
    // first.
    m.decor.assign(4, std::vector<std::uint32_t>(128 * 128, 0));
    for (auto& layer : m.decor) patchy(layer);
    patchy(m.overhead);
    for (std::size_t i = 0; i < m.collision.size(); ++i) m.collision[i] = rng() % 4 == 0;
    return m;
}

void BM_SolidRectsAndDraws(benchmark::State& state) {
    const mt::TileMap m = big_map();
    std::size_t rects = 0;
    std::size_t draws = 0;
    for (auto _ : state) {
        auto r = mt::solid_rects(m);
        auto d = mt::map_draws(m, {0, 0});
        rects = r.size();
        draws = d.size();
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(d);
    }
    if (rects == 0 || draws == 0) state.SkipWithError("nothing computed");
    state.counters["rects"] = static_cast<double>(rects);
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_SolidRectsAndDraws)->Unit(benchmark::kMicrosecond);

void BM_ParseMapFile(benchmark::State& state) {
    const mt::TileMap m = big_map();
    const auto value = mt::tile_map_to_json(m);
    for (auto _ : state) {
        auto read = mt::parse_map_file("big", value);
        // The comparison with the source map runs inside the timed loop, so the figure covers it
        // along with the parse.
        if (!read || read->map != m) {
            state.SkipWithError("the map did not read back");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ParseMapFile)->Unit(benchmark::kMicrosecond);

void BM_FloodFillWholeMap(benchmark::State& state) {
    const mt::TileMap m = *mt::new_tile_map("big", "Big", 128, 128, "images/t.png", 1);
    for (auto _ : state) {
        // The fill starts at the middle and returns its result apart from `m`, which is const, so
        // each iteration fills the same untouched map. The last ground cell stands for the far
        // corner.
        auto filled = mt::flood_fill(m, {mt::LayerKind::ground, 0}, 64, 64, 2);
        if (!filled || filled->ground.back() != 2) {
            state.SkipWithError("the fill did not reach the corner");
            return;
        }
        benchmark::DoNotOptimize(filled);
    }
}
BENCHMARK(BM_FloodFillWholeMap)->Unit(benchmark::kMicrosecond);

}  // namespace
