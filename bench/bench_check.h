#pragma once
// Checks of what a benchmark computed: a run whose result is wrong (nothing moved, a position
// turned NaN, a query that finds nothing) ends with an error instead of a figure, so that a
// fast wrong build cannot pass for a fast one.

#include <benchmark/benchmark.h>

namespace bench {

/// Marks the run failed with `what` unless `ok`; gives `ok`.
inline bool check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
    return ok;
}

}  // namespace bench
