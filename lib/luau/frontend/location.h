#pragma once
// Source positions of the Luau front end.

#include <cstdint>

namespace luau {

/// A position in Luau source: 1-based line and 1-based column (in bytes).
struct Location {
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    bool operator==(const Location&) const = default;
};

}  // namespace luau
