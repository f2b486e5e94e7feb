/*
 * Matches keys, stat names, skill ids and block names against fixed words, and turns stats and
 * command values into named numbers and texts. The functions work from their arguments alone and
 * keep no state between calls; the two tests over a whole package only pick the manifest field and
 * pass it on.
 */
#include "morva/morva-kit-rpg/items/item_keys.h"

#include <algorithm>
#include <array>

#include "lib/base/number_text.h"

namespace morva::kit_rpg {
namespace {

constexpr std::array<std::string_view, 11> rpg_item_keys{"kind",   "slot",   "stats",    "heal",
                                                         "mp",     "revive", "skill",    "price",
                                                         "battle", "field",  "tradeable"};
// A name's position here is its index in StatSix, so this order must stay that of item_row_of:
// "def" is at 3 and writes stats[3].
constexpr std::array<std::string_view, 6> stat_names{"hp", "mp", "atk", "def", "mag", "spd"};

}  // namespace

bool is_foreign_item_key(std::string_view key) {
    // The match is exact, so "Price" with a capital counts as foreign.
    return std::find(rpg_item_keys.begin(), rpg_item_keys.end(), key) == rpg_item_keys.end();
}

void set_stat_by_name(rpg::StatSix& stats, std::string_view name, std::int64_t value) {
    auto it = std::find(stat_names.begin(), stat_names.end(), name);
    if (it != stat_names.end()) stats[static_cast<std::size_t>(it - stat_names.begin())] = value;
}

std::vector<std::pair<std::string, double>> nonzero_item_stats(const rpg::StatSix& stats) {
    std::vector<std::pair<std::string, double>> out;
    for (std::size_t i = 0; i < stats.size(); ++i) {
        // Only zero is dropped, negative stats stay: {10, 0, 0, -2, 0, 0} gives hp 10 and def -2.
        if (stats[i] != 0)
            out.emplace_back(std::string(stat_names[i]), static_cast<double>(stats[i]));
    }
    return out;
}

bool is_known_skill(std::span<const schema::ValueList> rows, std::string_view id) {
    if (id == "attack" || id == "defend") return true;
    return std::any_of(rows.begin(), rows.end(), [&](const schema::ValueList& row) {
        // An empty row, or one whose first value is no text, is passed over before anything is
        // dereferenced.
        return !row.empty() && row[0].as_str() && *row[0].as_str() == id;
    });
}

std::vector<std::pair<std::string, std::string>> command_args_text(
    const dravo::package::DataMap& pairs) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const dravo::package::DataEntry& e : pairs) {
        if (e.key == "cmd") continue;
        std::string text;
        if (const bool* b = e.value.as_bool()) {
            text = *b ? "true" : "false";
        } else if (const double* n = e.value.as_number()) {
            text = base::number_text(*n);
        } else if (const std::string* s = e.value.as_string()) {
            text = *s;
        }
        // A value of another type still adds its key, with an empty text, so the key itself is not
        // lost.
        out.emplace_back(e.key, std::move(text));
    }
    return out;
}

bool needs_top_down(std::uint8_t view) { return view == 2; }

bool uses_rpg_block(std::span<const dravo::package::BlockPin> blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const dravo::package::BlockPin& b) { return b.name == "rpg"; });
}

bool maps_requirement_met(const dravo::package::Package& package) {
    return needs_top_down(static_cast<std::uint8_t>(package.manifest.view));
}

bool database_requirement_met(const dravo::package::Package& package) {
    return uses_rpg_block(package.manifest.blocks);
}

}  // namespace morva::kit_rpg
