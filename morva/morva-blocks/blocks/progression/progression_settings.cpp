/*
 * Turns the resolved settings values into the typed record, then derives from it the curve and the
 * unlock pairs.
 */
#include "morva/morva-blocks/blocks/progression/progression_settings.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::vector<std::int64_t> ints_of_list(const Value* value) {
    std::vector<std::int64_t> out;
    const ValueList* list = value ? value->as_list() : nullptr;
    if (!list) return out;
    for (const Value& item : *list) {
        if (const std::int64_t* i = item.as_int()) out.push_back(*i);
    }
    return out;
}

ProgressionSettings progression_settings(std::span<const Value> settings) {
    ProgressionSettings out = progression_settings_table().read(settings);
    // Any other name, the empty one included, falls to quadratic.
    out.curve = out.curve_name == "linear"  ? XpCurve::linear
                : out.curve_name == "table" ? XpCurve::table
                                            : XpCurve::quadratic;
    // Stops at the shorter list, so ids a and b with the single level 5 give one pair, (a, 5).
    for (std::size_t i = 0; i < out.unlocks.size() && i < out.unlock_levels.size(); ++i) {
        out.unlock_pairs.emplace_back(out.unlocks[i], out.unlock_levels[i]);
    }
    return out;
}

}  // namespace morva::blocks
