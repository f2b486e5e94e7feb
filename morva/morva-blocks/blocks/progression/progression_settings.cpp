#include "morva/morva-blocks/blocks/progression/progression_settings.h"

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"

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
    ProgressionSettings out;
    out.max_level = std::max<std::int64_t>(int_of(item_at(settings, 0), 50), 1);
    const auto curve = enum_of(item_at(settings, 1));
    out.curve = curve == 0 ? XpCurve::linear : curve == 2 ? XpCurve::table : XpCurve::quadratic;
    out.base_xp = std::max<std::int64_t>(int_of(item_at(settings, 2), 100), 1);
    out.table = ints_of_list(item_at(settings, 3));
    out.stats = list_text_items(item_at(settings, 4));
    out.points_per_level = int_of(item_at(settings, 5), 1);
    const std::vector<std::string> unlocks = list_text_items(item_at(settings, 6));
    const std::vector<std::int64_t> levels = ints_of_list(item_at(settings, 7));
    for (std::size_t i = 0; i < unlocks.size() && i < levels.size(); ++i) {
        out.unlock_pairs.emplace_back(unlocks[i], levels[i]);
    }
    out.level_choice = bool_of(item_at(settings, 8), false);
    out.ui = bool_of(item_at(settings, 9), true);
    return out;
}

}  // namespace morva::blocks
