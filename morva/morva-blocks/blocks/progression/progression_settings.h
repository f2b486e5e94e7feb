#pragma once
// The progression block's settings as its functions read them.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// How the XP a level costs grows.
enum class XpCurve : std::uint8_t { linear, quadratic, table };

/// The progression settings as one record, its members in declaration order (the unlock pairs
/// come from the two unlock lists); the member initialisers are the defaults.
struct ProgressionSettings {
    std::int64_t max_level = 50;
    /// The `curve` variant's name; empty for an index past the variants.
    std::string curve_name = "quadratic";
    std::int64_t base_xp = 100;
    /// XP per level when the curve is `table`.
    std::vector<std::int64_t> table;
    std::vector<std::string> stats;
    std::int64_t points_per_level = 1;
    std::vector<std::string> unlocks;
    std::vector<std::int64_t> unlock_levels;
    bool level_choice = false;
    bool ui = true;
    /// The curve named, quadratic for no variant.
    XpCurve curve = XpCurve::quadratic;
    /// (unlock id, level) pairs, up to the shorter of the two lists.
    std::vector<std::pair<std::string, std::int64_t>> unlock_pairs;
    bool operator==(const ProgressionSettings&) const = default;
};

/// The settings' table, in declaration order, from which the declaration's fields, the
/// defaults and the reader all come (all but the curve and the unlock pairs, which
/// `progression_settings` derives). The struct names no table of its own: its `table` member
/// is the XP table.
const FieldTable<ProgressionSettings>& progression_settings_table();

/// The integer items of a list value, others skipped; empty for a value that is not a list.
std::vector<std::int64_t> ints_of_list(const Value* value);

/// The settings values (in declaration order) read through the table, with the curve read from
/// its name and the unlock ids paired with the levels up to the shorter list.
ProgressionSettings progression_settings(std::span<const Value> settings);

}  // namespace morva::blocks
