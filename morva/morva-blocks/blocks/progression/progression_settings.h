#pragma once
// The progression block's settings as its functions read them.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How the XP a level costs grows.
enum class XpCurve : std::uint8_t { linear, quadratic, table };

/// The progression settings as one record.
struct ProgressionSettings {
    /// XP per level when the curve is `table`.
    std::vector<std::int64_t> table;
    std::vector<std::string> stats;
    /// (unlock id, level) pairs.
    std::vector<std::pair<std::string, std::int64_t>> unlock_pairs;
    std::int64_t max_level = 50;
    std::int64_t base_xp = 100;
    std::int64_t points_per_level = 1;
    bool level_choice = false;
    bool ui = true;
    XpCurve curve = XpCurve::quadratic;
    bool operator==(const ProgressionSettings&) const = default;
};

/// The integer items of a list value, others skipped; empty for a value that is not a list.
std::vector<std::int64_t> ints_of_list(const Value* value);

/// The settings values (in declaration order) read by position; a missing value, or one of
/// another kind, takes its default; the level and base XP are at least 1; the unlock ids pair
/// with the levels up to the shorter list.
ProgressionSettings progression_settings(std::span<const Value> settings);

}  // namespace morva::blocks
