#pragma once
// The key index the parser keeps for tables with many keys, so that a table of thousands of
// keys is read in linear time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace toml_read {

/// A table's entry positions by key.
struct TableIndex {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> positions;
};

/// Tables with more entries than this get an index.
inline constexpr std::size_t indexed_from = 16;

}  // namespace toml_read
