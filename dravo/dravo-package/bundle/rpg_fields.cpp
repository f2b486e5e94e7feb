#include "dravo/dravo-package/bundle/rpg_fields.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace dravo::package {
namespace {

constexpr std::array<std::string_view, 5> kind_names = {"consumable", "weapon", "armor",
                                                        "accessory", "key"};
constexpr std::array<std::string_view, 11> rpg_keys = {"kind",   "slot",   "stats",    "heal",
                                                       "mp",     "revive", "skill",    "price",
                                                       "battle", "field",  "tradeable"};
constexpr std::array<std::string_view, 4> press_keys = {"consume", "model", "move", "trail"};
constexpr std::array<std::string_view, 6> stat_names = {"hp", "mp", "atk", "def", "mag", "spd"};

const DataValue* find_key(const DataMap& map, std::string_view key) {
    for (const DataEntry& entry : map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// A whole number as a saturated signed integer; none for other values or fractions.
std::optional<std::int64_t> whole(const DataValue* value) {
    if (value == nullptr || value->as_number() == nullptr) return std::nullopt;
    const double n = *value->as_number();
    if (!std::isfinite(n) || std::trunc(n) != n) return std::nullopt;
    if (n >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (n <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(n);
}

std::optional<bool> flag(const DataValue* value) {
    if (value == nullptr || value->as_bool() == nullptr) return std::nullopt;
    return *value->as_bool();
}

bool usable_default(const RpgRowDto& row) {
    return row.kind == 0 &&
           (row.heal > 0 || row.restore_mp > 0 || row.revive || !row.skill.empty());
}

std::int64_t* stat_slot(RpgRowDto& row, std::size_t index) {
    std::int64_t* slots[] = {&row.hp, &row.mp, &row.atk, &row.def, &row.mag, &row.spd};
    return slots[index];
}

}  // namespace

std::string_view rpg_item_kind_name(std::uint8_t kind) {
    return kind < kind_names.size() ? kind_names[kind] : kind_names[0];
}

std::optional<std::uint8_t> rpg_item_kind_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kind_names.size(); ++i) {
        if (kind_names[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

RpgRowDto item_rpg_fields(const ItemDef& item) {
    Issues dropped;
    return read_rpg_fields(item.extra, "", dropped);
}

RpgRowDto read_rpg_fields(const DataMap& extra, std::string_view path, Issues& problems) {
    const auto problem = [&](std::string_view key, std::string message) {
        problems.push_back(Issue{fmt::format("{}.{}", path, key), std::move(message)});
    };
    const auto whole_field = [&](const DataMap& map, std::string_view key, std::string_view at) {
        const DataValue* v = find_key(map, key);
        if (v == nullptr) return std::int64_t{0};
        auto n = whole(v);
        if (!n) problem(at, "must be a whole number");
        return n.value_or(0);
    };
    const auto bool_field = [&](std::string_view key) -> std::optional<bool> {
        const DataValue* v = find_key(extra, key);
        if (v == nullptr) return std::nullopt;
        auto b = flag(v);
        if (!b) problem(key, "must be true or false");
        return b;
    };
    RpgRowDto row;
    std::optional<std::uint8_t> kind;
    if (const DataValue* v = find_key(extra, "kind")) {
        if (!v->as_string()) {
            problem("kind", "must be a string");
        } else if (!(kind = rpg_item_kind_from_name(*v->as_string()))) {
            problem("kind", "must be consumable, weapon, armor, accessory or key");
        }
    }
    std::optional<std::uint8_t> slot_kind;
    if (const DataValue* v = find_key(extra, "slot")) {
        if (!v->as_string()) {
            problem("slot", "must be a string");
        } else {
            const std::string& slot = *v->as_string();
            if (slot == "weapon" || slot == "armor" || slot == "accessory") {
                slot_kind = rpg_item_kind_from_name(slot);
            } else {
                problem("slot", "must be weapon, armor or accessory");
            }
        }
    }
    if (kind && slot_kind && *kind != *slot_kind) problem("slot", "doesn't match kind");
    row.kind = kind.value_or(slot_kind.value_or(0));
    if (const DataValue* v = find_key(extra, "stats")) {
        if (const DataMap* stats = v->as_map()) {
            for (const DataEntry& entry : *stats) {
                auto name = std::find(stat_names.begin(), stat_names.end(), entry.key);
                const std::string at = fmt::format("stats.{}", entry.key);
                if (name == stat_names.end()) {
                    problem(at, "unknown stat; stats are hp, mp, atk, def, mag, spd");
                    continue;
                }
                *stat_slot(row, static_cast<std::size_t>(name - stat_names.begin())) =
                    whole_field(*stats, entry.key, at);
            }
        } else {
            problem("stats", "must be a table like { atk = 3 }");
        }
    }
    row.heal = whole_field(extra, "heal", "heal");
    row.restore_mp = whole_field(extra, "mp", "mp");
    row.price = whole_field(extra, "price", "price");
    row.revive = bool_field("revive").value_or(false);
    if (const DataValue* v = find_key(extra, "skill")) {
        if (v->as_string()) {
            row.skill = *v->as_string();
        } else {
            problem("skill", "must be a string");
        }
    }
    row.tradeable = bool_field("tradeable").value_or(false);
    const bool usable = usable_default(row);
    row.battle = bool_field("battle").value_or(usable);
    row.field = bool_field("field").value_or(usable);
    return row;
}

bool rpg_fields_set(const RpgRowDto& row) {
    return row.kind != 0 || row.revive || row.battle || row.field || row.tradeable || row.hp != 0 ||
           row.mp != 0 || row.atk != 0 || row.def != 0 || row.mag != 0 || row.spd != 0 ||
           row.heal != 0 || row.restore_mp != 0 || row.price != 0 || !row.skill.empty();
}

bool any_item_has_rpg_fields(const std::vector<ItemDef>& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const ItemDef& item) { return rpg_fields_set(item_rpg_fields(item)); });
}

void apply_rpg_row(ItemDef& item, const RpgRowDto& row) {
    DataMap& extra = item.extra;
    std::erase_if(extra, [](const DataEntry& entry) {
        return std::find(rpg_keys.begin(), rpg_keys.end(), entry.key) != rpg_keys.end();
    });
    if (row.kind != 0) extra.push_back({"kind", DataValue(rpg_item_kind_name(row.kind))});
    DataMap stats;
    RpgRowDto copy = row;
    for (std::size_t i = 0; i < stat_names.size(); ++i) {
        const std::int64_t n = *stat_slot(copy, i);
        if (n != 0)
            stats.push_back({std::string(stat_names[i]), DataValue(static_cast<double>(n))});
    }
    if (!stats.empty()) {
        sort_entries_by_key(stats);
        extra.push_back({"stats", DataValue(std::move(stats))});
    }
    if (row.heal != 0) extra.push_back({"heal", DataValue(static_cast<double>(row.heal))});
    if (row.restore_mp != 0)
        extra.push_back({"mp", DataValue(static_cast<double>(row.restore_mp))});
    if (row.price != 0) extra.push_back({"price", DataValue(static_cast<double>(row.price))});
    if (row.revive) extra.push_back({"revive", DataValue(true)});
    if (!row.skill.empty()) extra.push_back({"skill", DataValue(row.skill)});
    if (row.tradeable) extra.push_back({"tradeable", DataValue(true)});
    const bool usable = usable_default(row);
    if (row.battle != usable) extra.push_back({"battle", DataValue(row.battle)});
    if (row.field != usable) extra.push_back({"field", DataValue(row.field)});
    sort_entries_by_key(extra);
}

DataMap item_press_entries(const ItemDef& item) {
    DataMap out;
    for (const DataEntry& entry : item.extra) {
        if (std::find(press_keys.begin(), press_keys.end(), entry.key) != press_keys.end()) {
            out.push_back(entry);
        }
    }
    return out;
}

}  // namespace dravo::package
