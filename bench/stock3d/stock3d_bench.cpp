// The built-in stock library: its first load (reading, decoding and checking the whole text,
// as the first caller of a process pays it) and searches over the loaded library.
#include <benchmark/benchmark.h>

#include "dravo/dravo-stock3d/builtin.h"
#include "dravo/dravo-stock3d/decode.h"
#include "dravo/dravo-stock3d/load.h"
#include "dravo/dravo-stock3d/search.h"
#include "lib/toml_read/parse.h"

namespace {

using namespace dravo::stock3d;

void BM_FirstLoad(benchmark::State& state) {
    const std::string_view text = builtin_stock3d_text();
    for (auto _ : state) {
        auto library = load_stock3d_library(text);
        if (!library) state.SkipWithError(library.error().c_str());
        benchmark::DoNotOptimize(library);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);

// The first of the load's three steps alone: the TOML reading.
void BM_ReadToml(benchmark::State& state) {
    const std::string_view text = builtin_stock3d_text();
    for (auto _ : state) benchmark::DoNotOptimize(toml_read::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadToml)->Unit(benchmark::kMillisecond);

// Reading and mapping onto the file records, without the checks.
void BM_Decode(benchmark::State& state) {
    const std::string_view text = builtin_stock3d_text();
    for (auto _ : state) benchmark::DoNotOptimize(decode_stock_file(text));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

const StockLibrary& library() { return *stock3d_library(); }

void BM_SearchTwoWords(benchmark::State& state) {
    const StockLibrary& lib = library();
    const StockQuery query{"oak tab", {}, {}};
    for (auto _ : state) benchmark::DoNotOptimize(search_stock_models(lib, query));
}
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMicrosecond);

void BM_SearchTwoWordsWithTheme(benchmark::State& state) {
    const StockLibrary& lib = library();
    const StockQuery query{"park bench", "contemporary", StockCategory::buildings};
    for (auto _ : state) benchmark::DoNotOptimize(search_stock_models(lib, query));
}
BENCHMARK(BM_SearchTwoWordsWithTheme)->Unit(benchmark::kMicrosecond);

void BM_SearchEverything(benchmark::State& state) {
    const StockLibrary& lib = library();
    for (auto _ : state) benchmark::DoNotOptimize(search_stock_models(lib, StockQuery{}));
}
BENCHMARK(BM_SearchEverything)->Unit(benchmark::kMicrosecond);

void BM_ThemeCounts(benchmark::State& state) {
    const StockLibrary& lib = library();
    for (auto _ : state) benchmark::DoNotOptimize(stock_theme_counts(lib));
}
BENCHMARK(BM_ThemeCounts)->Unit(benchmark::kMicrosecond);

}  // namespace
