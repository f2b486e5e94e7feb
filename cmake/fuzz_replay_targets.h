#pragma once
// The fuzz targets that the test build's replay program can run, each by its name without
// "fuzz_": its entry point, renamed after it, and its optional initializer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovlen::fuzz {

struct ReplayTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
    int (*initialize)(int* argc, char*** argv);  ///< Null when the target has none.
};

/// Every target, in name order (written by cmake/Fuzz.cmake at configure time).
const std::vector<ReplayTarget>& replay_targets();

}  // namespace tovlen::fuzz
