/*
 * Turns one row of manifest data into an ItemDef and back into a table. Parsing starts from the
 * defaults for the id, overrides them with fields that read well and keeps unknown keys in
 * `extra`; writing leaves out optional values that equal those defaults. Both directions rely on
 * the same name derivation and rarity table, so a change to a default or a key has to be made on
 * both sides.
 */
#include "dravo/dravo-package/item_def.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "dravo/dravo-package/row_fields.h"

namespace dravo::package {

namespace {

// Indexed by the numeric value of Rarity, so the order must match the enumerators; both lookups
// below depend on it.
constexpr std::array<std::string_view, 5> rarity_names = {"common", "uncommon", "rare", "epic",
                                                          "legendary"};

// A key that parse_item handles must be listed here, or it would also land in `extra` and
// item_to_table could write it twice.
constexpr std::array<std::string_view, 6> item_keys = {"id",     "name",     "icon",
                                                       "rarity", "cooldown", "description"};

bool is_item_key(std::string_view key) {
    return std::find(item_keys.begin(), item_keys.end(), key) != item_keys.end();
}

}  // namespace

std::string_view rarity_name(Rarity rarity) {
    return rarity_names[static_cast<std::size_t>(rarity)];
}

std::optional<Rarity> rarity_from_name(std::string_view name) {
    for (std::size_t i = 0; i < rarity_names.size(); ++i) {
        if (rarity_names[i] == name) return static_cast<Rarity>(i);
    }
    return std::nullopt;
}

std::string item_name_from_id(std::string_view id) {
    std::string name(id);
    for (char& c : name) {
        if (c == '_') c = ' ';
    }
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

ItemDef default_item(std::string id) {
    ItemDef item;
    // The name is derived first, because the next line moves `id` away.
    item.name = item_name_from_id(id);
    item.id = std::move(id);
    return item;
}

// A bad rarity or cooldown adds an issue but keeps its default, and the item is still returned, so
// a caller must look at `issues` as well as the result.
std::optional<ItemDef> parse_item(const DataValue& row, const std::string& path, Issues& issues) {
    const DataMap* entries = row.as_map();
    if (entries == nullptr) {
        issues.push_back({path, "must be a table"});
        return std::nullopt;
    }
    auto at = [&](std::string_view key) { return fmt::format("{}.{}", path, key); };

    std::optional<std::string> id = read_row_id(row, path, issues);
    if (!id) return std::nullopt;
    ItemDef item = default_item(std::move(*id));

    if (const DataValue* rarity = row.find("rarity")) {
        if (const std::string* name = rarity->as_string()) {
            if (auto parsed = rarity_from_name(*name)) {
                item.rarity = *parsed;
            } else {
                issues.push_back(
                    {at("rarity"), "must be common, uncommon, rare, epic or legendary"});
            }
        } else {
            issues.push_back({at("rarity"), "must be a string"});
        }
    }
    if (const DataValue* cooldown = row.find("cooldown")) {
        const double* seconds = cooldown->as_number();
        if (seconds != nullptr && std::isfinite(*seconds) && *seconds >= 0) {
            constexpr double most = std::numeric_limits<std::uint32_t>::max();
            // Zero is accepted and stays distinct from having no cooldown. Seconds become whole
            // milliseconds: 1.5 gives 1500, and a result above 4294967295 is held at that value,
            // since converting a larger double to 32 bits would be undefined.
            item.cooldown = static_cast<std::uint32_t>(std::min(std::round(*seconds * 1000), most));
        } else {
            issues.push_back({at("cooldown"), "must be a number of seconds"});
        }
    }
    for (const DataEntry& entry : *entries) {
        if (!is_item_key(entry.key)) item.extra.push_back(entry);
    }
    sort_entries_by_key(item.extra);
    read_row_text(row, "name", path, item.name, issues);
    read_row_text(row, "icon", path, item.icon, issues);
    read_row_text(row, "description", path, item.description, issues);
    return item;
}

DataValue item_to_table(const ItemDef& item) {
    DataMap table;
    table.push_back({"id", item.id});
    if (item.cooldown) table.push_back({"cooldown", static_cast<double>(*item.cooldown) / 1000.0});
    if (!item.description.empty()) table.push_back({"description", item.description});
    if (!item.icon.empty()) table.push_back({"icon", item.icon});
    // A name equal to the derived one is left out, since default_item restores it: id "iron_sword"
    // with name "Iron sword" writes no name.
    if (item.name != item_name_from_id(item.id)) table.push_back({"name", item.name});
    if (item.rarity != Rarity::common) {
        table.push_back({"rarity", std::string(rarity_name(item.rarity))});
    }
    for (const DataEntry& entry : item.extra) table.push_back(entry);
    sort_entries_by_key(table);
    return DataValue(std::move(table));
}

}  // namespace dravo::package
