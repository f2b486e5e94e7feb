// Writing and reading the bundle of a large package: thousands of entities with components,
// hundreds of scripts, tile maps and a few MB of images. Reports bytes per second of bundle.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"

namespace {

using namespace dravo::package;

// Gives a fixed 24-byte start followed by generated bytes up to `size`; a `size` below 24 still
// gives 24 bytes. The same seed gives the same bytes, so runs work on equal input.
std::vector<std::uint8_t> png_bytes(std::uint32_t seed, std::size_t size) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    1,    0,    0, 0, 1, 0};
    // The added 1 makes seed 0 start from 1. A state of 0 would stay 0 through the shifts and fill
    // the image with zeros.
    std::uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        out.push_back(static_cast<std::uint8_t>(x));
    }
    return out;
}

// Everything here is computed from loop counters, with no clock or random source, so the package
// has the same contents in each run and figures can be compared.
Package large_package() {
    Package p;
    Manifest& m = p.manifest;
    m.name = "Benchmark city";
    m.engine_api = 1;
    m.tick_hz = 30;
    m.max_players = 32;
    for (int b = 0; b < 20; ++b) {
        m.blocks.push_back(BlockPin{"block_" + std::to_string(b),
                                    DataValue(DataMap{{"speed", b * 1.5}, {"on", true}}), 1});
    }
    // Spreads 5000 entities over 20 zone paths, 250 in each. Entity 4999 has the id "e4999" and
    // lies in "world/zone19".
    for (int i = 0; i < 5000; ++i) {
        SceneEntity e{
            "e" + std::to_string(i), std::string("world/zone") + std::to_string(i % 20), {}};
        // Values differ from entity to entity: number 10 gets position (5, 0, -2.5) and yaw 10,
        // while yaw starts again from 0 at entity 360.
        e.components.push_back(SceneComponent{
            "Transform",
            DataValue(DataMap{{"position", DataList{i * 0.5, 0.0, i * -0.25}}, {"yaw", i % 360}})});
        e.components.push_back(SceneComponent{"Part", DataValue(DataMap{{"shape", "box"},
                                                                        {"size", DataList{1, 2, 3}},
                                                                        {"color", "#a0b0c0"},
                                                                        {"collide", i % 2 == 0}})});
        e.components.push_back(SceneComponent{
            "Tag", DataValue(DataMap{{"name", "entity number " + std::to_string(i)}})});
        p.entities.push_back(std::move(e));
    }
    for (int s = 0; s < 300; ++s) {
        std::string source;
        for (int line = 0; line < 40; ++line)
            source += "local value = math.floor(" + std::to_string(line) + " * 3)\n";
        // The cast cycles through the values 0, 1 and 2, giving 100 scripts to each, so `Side`
        // must keep meaning something for all three.
        p.scripts.push_back(
            Script{static_cast<Side>(s % 3), "module_" + std::to_string(s), source});
    }
    // Counting from 1000 keeps the names equally long, "img_1000" to "img_1099", so sorting by
    // name gives the same order as by number. At 30,000 bytes each the images come to 3 MB.
    for (int i = 0; i < 100; ++i) {
        p.images.push_back(PackageFile{"images/img_" + std::to_string(1000 + i) + ".png",
                                       png_bytes(static_cast<std::uint32_t>(i), 30'000)});
    }
    std::vector<SectionFile> maps;
    for (int i = 0; i < 4; ++i) {
        DataList ground, collision;
        // Each map has 16,384 cells in both lists, which must stay as long as the 128 by 128
        // `size` stored beside them. Ground values run from 0 to 96 and collision alternates 0 and
        // 1; over four maps that is 131,072 numbers.
        for (int t = 0; t < 128 * 128; ++t) {
            ground.emplace_back(t % 97);
            collision.emplace_back(t % 2);
        }
        maps.push_back(SectionFile{"map_" + std::to_string(i),
                                   DataValue(DataMap{{"collision", collision},
                                                     {"layers", DataMap{{"ground", ground}}},
                                                     {"size", DataList{128, 128}}})});
    }
    p.sections["maps"] = std::move(maps);
    return p;
}

// Built on the first call and kept for the rest of the process, so the three benchmarks share one
// constant package instead of each building its own.
const Package& package() {
    static const Package p = large_package();
    return p;
}

void BM_WriteBundle(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = write_bundle(package());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Multiplying the last size by the iteration count is right only because each iteration writes
    // the same package.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["bundle_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteBundle)->Unit(benchmark::kMillisecond);

void BM_ReadBundle(benchmark::State& state) {
    // Written once before the loop, so only the reading is timed.
    const auto bytes = write_bundle(package());
    for (auto _ : state) {
        auto read = read_bundle(bytes);
        if (!read) state.SkipWithError(read.error().to_string().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ReadBundle)->Unit(benchmark::kMillisecond);

void BM_DigestBundle(benchmark::State& state) {
    const auto bytes = write_bundle(package());
    // Hashes the finished bytes without parsing them, so this figure can be set beside the one for
    // a full read.
    for (auto _ : state) benchmark::DoNotOptimize(blake3_digest(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_DigestBundle)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines `main`, which runs the benchmarks registered in the program it is linked into. A second
// `main` in the same program would fail to link.
BENCHMARK_MAIN();
