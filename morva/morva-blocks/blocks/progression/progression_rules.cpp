/*
 * Cleans the progression settings in two passes and reports each repair as a warning. The filter
 * works on the settings as written and drops bad or repeated stat names, turning each item into a
 * Value so that the check can judge and show it. The rules work on the resolved values by
 * position: they replace a table curve that has no table, then bring the two unlock lists to one
 * length and drop bad ids from both.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-blocks/value_debug_text.h"

namespace morva::blocks {

namespace {

// Positions of the settings the rules read.
constexpr std::size_t curve_at = 1, table_at = 3, unlocks_at = 6, levels_at = 7;
// Variant indexes in the order the settings table lists them: linear is 0, quadratic 1, table 2.
constexpr std::uint16_t quadratic = 1, table_curve = 2;

// Answers null both for a position past the end and for a value that is not a list, so callers
// test one thing.
ValueList* list_at(ValueList& settings, std::size_t at) {
    return at < settings.size() ? settings[at].as_list() : nullptr;
}

// An item as written, as the value the stat-name check judges and shows: a whole number reads
// as Int, any other number as Float. A table has no such value (nullopt).
std::optional<Value> written_value(const dravo::package::DataValue& item) {
    using dravo::package::DataKind;
    switch (item.kind()) {
        case DataKind::Bool:
            return Value::boolean(*item.as_bool());
        case DataKind::Number: {
            double n = *item.as_number();
            // The size limit keeps the cast within int64, whose maximum is about 9.22e18; infinity
            // fails it, and NaN fails the equality before it. So 3.0 becomes Int 3, while 2.5 and
            // 1e19 stay Float.
            bool whole = std::trunc(n) == n && std::fabs(n) < 9.2e18;
            return whole ? Value::integer(static_cast<std::int64_t>(n)) : Value::number(n);
        }
        case DataKind::String:
            return Value::string(*item.as_string());
        case DataKind::List: {
            ValueList items;
            for (const auto& inner : *item.as_list()) {
                std::optional<Value> value = written_value(inner);
                // One table or null at any depth makes the whole outer list unshowable.
                if (!value) return std::nullopt;
                items.push_back(std::move(*value));
            }
            return Value::list(std::move(items));
        }
        case DataKind::Null:
        case DataKind::Map:
            break;
    }
    return std::nullopt;
}

}  // namespace

bool check_stat_name(const Value& item, std::vector<std::string>& kept,
                     dravo::package::Issues& warnings, std::string_view settings_path) {
    const std::string* name = item.as_str();
    // Names already kept count as taken, so the first of two equal names wins.
    if (name && is_plain_id(*name) && std::find(kept.begin(), kept.end(), *name) == kept.end()) {
        kept.push_back(*name);
        return true;
    }
    warnings.push_back({fmt::format("{}.stats", settings_path),
                        fmt::format("dropped stat {}: names are [a-z0-9_]{{1,32}}, once each",
                                    value_debug_text(item))});
    return false;
}

void progression_settings_filter(dravo::package::DataMap& settings, std::string_view settings_path,
                                 dravo::package::Issues& warnings) {
    for (auto& entry : settings) {
        if (entry.key != "stats") continue;
        dravo::package::DataList* stats = entry.value.as_list();
        // A `stats` that is not a list is left untouched, without a warning.
        if (!stats) return;
        std::vector<std::string> kept;
        dravo::package::DataList names;
        for (auto& item : *stats) {
            // A table is no value the check can show: it is left for the fitting to refuse.
            std::optional<Value> value = written_value(item);
            // An item without a value skips the check and stays in the list. With "hp", "hp",
            // "Str" only the first "hp" is kept, and the other two each add a warning.
            if (!value || check_stat_name(*value, kept, warnings, settings_path))
                names.push_back(std::move(item));
        }
        *stats = std::move(names);
        return;
    }
}

void progression_settings_rules(ValueList& settings, std::string_view settings_path,
                                dravo::package::Issues& warnings) {
    const auto* curve = curve_at < settings.size() ? settings[curve_at].as_enum() : nullptr;
    const ValueList* table = list_at(settings, table_at);
    // A table that is missing or not a list counts as empty.
    if (curve && curve->index == table_curve && (!table || table->empty())) {
        settings[curve_at] = Value::enumeration(quadratic);
        warnings.push_back(
            {fmt::format("{}.table", settings_path),
             "curve = \"table\" needs XP values in `table`; using the quadratic curve"});
    }

    ValueList* unlocks = list_at(settings, unlocks_at);
    ValueList* levels = list_at(settings, levels_at);
    // Without both lists there is nothing to pair, so the ids are not checked either.
    if (!unlocks || !levels) return;
    if (unlocks->size() != levels->size()) {
        std::size_t n = std::min(unlocks->size(), levels->size());
        warnings.push_back(
            {fmt::format("{}.unlock_levels", settings_path),
             fmt::format(
                 "unlocks has {} ids and unlock_levels {} levels; using the first {} of each",
                 unlocks->size(), levels->size(), n)});
        // n is the smaller size, so these calls only ever shorten and the fill values are never
        // used: 3 ids with 2 levels leave 2 of each.
        unlocks->resize(n, Value::string(""));
        levels->resize(n, Value::integer(1));
    }
    // Going backwards, an erase moves only items already checked, so no index is skipped. The
    // warnings therefore come last item first.
    for (std::size_t i = unlocks->size(); i-- > 0;) {
        const std::string* id = (*unlocks)[i].as_str();
        if (id && is_plain_id(*id)) continue;
        unlocks->erase(unlocks->begin() + static_cast<std::ptrdiff_t>(i));
        // The level goes with its id; erasing from one list alone would pair each later id with
        // its neighbour's level.
        levels->erase(levels->begin() + static_cast<std::ptrdiff_t>(i));
        // This text is not a format pattern, so its braces are single, unlike the doubled ones in
        // the stat warning.
        warnings.push_back({fmt::format("{}.unlocks", settings_path),
                            "dropped an unlock whose id isn't [a-z0-9_]{1,32}"});
    }
}

}  // namespace morva::blocks
