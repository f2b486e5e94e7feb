// The studio's edit rules on the obby starter grown to 4,096 entities, checked against the
// running game's schema: `apply_op` of one `set_field` (the whole document copied, the value
// converted, the entity replaced) and `diff_docs` of two documents one field apart.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/doc_diff.h"
#include "morva/morva-world/package/validate.h"

namespace {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::DataValue;
using dravo::studio::StudioDoc;
namespace op = dravo::studio::op;

// Times the edit rules on plain documents, with no session around them. One constant document and
// its schema, built on first use, serve both benchmarks; an edit yields a new document and leaves
// the shared one as it was, so iterations don't build on each other.
constexpr std::size_t entity_count = 4096;

struct BenchDoc {
    BenchDoc() {
        const auto folder =
            std::filesystem::path(TOVLEN_SOURCE_DIR) / "apps/cli/commands/local/starters/obby";
        auto loaded = dravo::package::load_package_folder(
            folder, morva::world::package::package_load_options());
        if (!loaded) std::abort();
        // The host is built for its registry, from which the schema comes, and ends with the
        // constructor.
        auto host = dravo::game::build_game_host(loaded->package, dravo::game::ScriptLimits{}, 1);
        if (!host) std::abort();
        schema = morva::studio::build_edit_schema(host->world.registry);
        doc = dravo::studio::doc_from_package(loaded->package);
        // The size of the document ends the loop, not `i`, so the starter's own entities count
        // too: with 10 of them, the parts run from part-0 to part-4085.
        for (std::size_t i = 0; doc.entities.size() < entity_count; ++i) {
            dravo::studio::StudioEntity part{
                "part-" + std::to_string(i),
                "parts",
                {{"Transform",
                  DataValue(DataMap{{"position", DataList{double(i % 64), 0.0, double(i / 64)}}})},
                 {"Part", DataValue(DataMap{{"size", DataList{1.0, 1.0, 1.0}}})}}};
            doc.entities.emplace_back(std::move(part));
        }
    }
    op::SetField move(std::size_t i, double x) const {
        return op::SetField{"part-" + std::to_string(i), "Transform", "position",
                            DataValue(DataList{x, 0.0, 1.0})};
    }

    morva::studio::EditSchema schema;
    StudioDoc doc;
};

const BenchDoc& bench_doc() {
    static const BenchDoc doc;
    return doc;
}

void BM_ApplySetField(benchmark::State& state) {
    const BenchDoc& bench = bench_doc();
    std::size_t i = 0;
    for (auto _ : state) {
        auto applied =
            morva::studio::apply_op(bench.doc, bench.move(i % 2048, double(i % 100)), bench.schema);
        if (!applied) std::abort();
        benchmark::DoNotOptimize(applied);
        ++i;
    }
}
BENCHMARK(BM_ApplySetField)->Unit(benchmark::kMicrosecond);

void BM_DiffOneField(benchmark::State& state) {
    const BenchDoc& bench = bench_doc();
    // Part 1000 goes from [40, 0, 15] to [7, 0, 1], the one difference the diff has to find.
    auto changed = morva::studio::apply_op(bench.doc, bench.move(1000, 7.0), bench.schema);
    if (!changed) std::abort();
    // Separate copies of every entity, as a document read from disk has.
    StudioDoc from = bench.doc;
    // Each handle copied from `bench.doc` gives way to one made from the entity's value.
    for (auto& entity : from.entities) entity = dravo::studio::Shared(*entity);
    for (auto _ : state) {
        auto ops = morva::studio::diff_docs(from, changed->doc, bench.schema);
        // Any other count means that the diff missed the move or reported an entity whose value is
        // equal.
        if (ops.size() != 1) std::abort();
        benchmark::DoNotOptimize(ops);
    }
}
BENCHMARK(BM_DiffOneField)->Unit(benchmark::kMicrosecond);

}  // namespace
