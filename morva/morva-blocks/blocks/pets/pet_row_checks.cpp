#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

namespace {

constexpr std::string_view builtin_models[] = {"cat",    "dog",   "bunny", "fox",   "owl",
                                               "dragon", "slime", "bee",   "panda", "unicorn"};
constexpr double most_boost = 1000;

// Lower-case letters, digits and `_`, nothing else (an empty text passes).
bool plain_chars(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::span<const std::string_view> builtin_pet_models() { return builtin_models; }

bool is_custom_pet_model(std::string_view model) {
    return std::find(std::begin(builtin_models), std::end(builtin_models), model) ==
           std::end(builtin_models);
}

std::optional<std::pair<std::string, double>> parse_boost_entry(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view stat = entry.substr(0, colon);
    if (!is_plain_id(stat) || !base::is_valid_utf8(entry)) return std::nullopt;
    const std::string_view number = base::trim_white_space(entry.substr(colon + 1));
    double value = 0;
    const char* end = number.data() + number.size();
    auto [at, error] = std::from_chars(number.data(), end, value);
    if (number.empty() || error != std::errc() || at != end || !std::isfinite(value) || value < 0 ||
        value > most_boost) {
        return std::nullopt;
    }
    return std::pair<std::string, double>(std::string(stat), value);
}

dravo::package::Issues check_pet_row(std::string_view table, std::span<const ValueList> rows) {
    dravo::package::Issues issues = check_plain_id_rows(table, rows, "pet", false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view model = field_of(rows[r], &PetKind::model);
        if (is_custom_pet_model(model) && (model.empty() || !plain_chars(model))) {
            issues.push_back(
                {fmt::format("{}[{}].model", table, r),
                 fmt::format("\"{}\" is not a pet model: name a built-in ({}) or a stock 3D        "
                             "          catalogue id such as \"poppet_cat\"",
                             model, fmt::join(builtin_models, " "))});
        }
        for (const Value& entry : field_of(rows[r], &PetKind::boost)) {
            const std::string* text = entry.as_str();
            if (text && parse_boost_entry(*text)) continue;
            issues.push_back({fmt::format("{}[{}].boost", table, r),
                              fmt::format("\"{}\" is not a boost: write boost = {{ coins = 1.1 }} "
                                          "(a stat or currency id and a multiplier from 0 to {})",
                                          text ? *text : std::string(), most_boost)});
        }
    }
    return issues;
}

dravo::package::Issues check_egg_row(std::string_view table, std::span<const ValueList> rows) {
    dravo::package::Issues issues = check_plain_id_rows(table, rows, "egg", false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view loot = field_of(rows[r], &Egg::loot);
        if (!loot.empty() && !is_plain_id(loot)) {
            issues.push_back(
                {fmt::format("{}[{}].loot", table, r), "name a loot table: [a-z0-9_]{1,32}"});
        }
    }
    return issues;
}

}  // namespace morva::blocks
