#include "morva/morva-blocks/blocks/pets/pets_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/number_text.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::DataValue;
using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// Columns of the rows read here.
constexpr std::size_t pet_id = 0, pet_name = 1, pet_model = 2, pet_icon = 3, pet_rarity = 4,
                      pet_boost = 5, pet_combat = 6, pet_damage = 7;
constexpr std::size_t egg_id = 0, egg_name = 1, egg_price = 2, egg_loot = 3, egg_icon = 4;
constexpr std::size_t loot_id = 0, loot_rolls = 1, loot_guaranteed = 2;
constexpr std::size_t entry_table = 0, entry_item = 1;

std::string egg_path(std::size_t row, std::string_view field) {
    return fmt::format("{}: eggs[{}].{}", manifest_name, row, field);
}

}  // namespace

PetKind read_pet_row(std::span<const Value> row) {
    PetKind kind;
    kind.id = text_of(item_at(row, pet_id));
    kind.name = text_of(item_at(row, pet_name));
    if (kind.name.empty()) kind.name = humanize_id(kind.id);
    kind.model = text_of(item_at(row, pet_model));
    if (kind.model.empty()) kind.model = "cat";
    kind.icon = text_of(item_at(row, pet_icon));
    if (kind.icon.empty()) kind.icon = is_custom_pet_model(kind.model) ? "paw" : kind.model;
    kind.rarity = static_cast<std::uint8_t>(
        std::min<std::uint16_t>(enum_of(item_at(row, pet_rarity)).value_or(0), 4));
    const Value* boosts = item_at(row, pet_boost);
    if (const ValueList* entries = boosts ? boosts->as_list() : nullptr) {
        for (const Value& entry : *entries) {
            const std::string* text = entry.as_str();
            if (auto boost = text ? parse_boost_entry(*text) : std::nullopt) {
                kind.boosts.push_back(std::move(*boost));
            }
        }
    }
    kind.combat = bool_of(item_at(row, pet_combat));
    const Value* damage = item_at(row, pet_damage);
    kind.damage = damage && damage->as_float() ? *damage->as_float() : 10.0;
    return kind;
}

Egg read_egg_row(std::span<const Value> row) {
    Egg egg;
    egg.id = text_of(item_at(row, egg_id));
    egg.name = text_of(item_at(row, egg_name));
    if (egg.name.empty()) egg.name = humanize_id(egg.id);
    egg.loot = text_of(item_at(row, egg_loot));
    if (egg.loot.empty()) egg.loot = egg.id;
    egg.icon = text_of(item_at(row, egg_icon));
    if (egg.icon.empty()) egg.icon = "egg";
    egg.price = int_of(item_at(row, egg_price));
    return egg;
}

void rewrite_pet_row(DataValue& row, std::string_view, Issues&) {
    auto* map = row.as_map();
    if (!map) return;
    for (auto& entry : *map) {
        if (entry.key != "boost") continue;
        const auto* boosts = entry.value.as_map();
        if (!boosts) continue;
        dravo::package::DataList texts;
        texts.reserve(boosts->size());
        for (const auto& boost : *boosts) {
            const double* number = boost.value.as_number();
            texts.emplace_back(number ? fmt::format("{}:{}", boost.key, base::number_text(*number))
                                      : fmt::format("{}:?", boost.key));
        }
        entry.value = DataValue(std::move(texts));
    }
}

void rewrite_egg_row(DataValue& row, std::string_view row_path, Issues& problems) {
    auto* map = row.as_map();
    if (!map) return;
    std::erase_if(*map, [&](const dravo::package::DataEntry& entry) {
        if (entry.key != "robux" && entry.key != "currency" && entry.key != "credits") return false;
        problems.push_back(
            {fmt::format("{}.{}", row_path, entry.key),
             "eggs cost in-game currency only: set `price` in the currency block's coins. Credits "
             "can never buy a random pet; a credit product may grant coins instead"});
        return true;
    });
}

void check_pets_settings(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                         Issues& problems, Issues& warnings) {
    const BlockConfig* pets = find_config(configs, "pets");
    if (!pets) return;
    const BlockConfig* commerce = find_config(configs, "commerce");
    const BlockConfig* loot = find_config(configs, "loot");
    const std::vector<std::string> products =
        commerce ? list_texts(setting_at(*commerce, 0)) : std::vector<std::string>{};
    std::vector<PetKind> pet_rows;
    for (const ValueList& row : rows_at(*pets, 0)) pet_rows.push_back(read_pet_row(row));
    auto is_pet = [&](std::string_view id) {
        for (const PetKind& pet : pet_rows) {
            if (pet.id == id) return true;
        }
        return false;
    };
    const std::span<const ValueList> loot_rows =
        loot ? rows_at(*loot, 0) : std::span<const ValueList>{};
    const std::span<const ValueList> entries =
        loot ? rows_at(*loot, 1) : std::span<const ValueList>{};

    const std::span<const ValueList> eggs = rows_at(*pets, 1);
    for (std::size_t i = 0; i < eggs.size(); ++i) {
        const Egg egg = read_egg_row(eggs[i]);
        if (commerce && (holds_text(products, egg.id) || holds_text(products, egg.loot))) {
            problems.push_back(
                {egg_path(i, "id"),
                 fmt::format("\"{}\" is sold for credits by the commerce block; credits can never "
                             "buy an egg (a random pet). Sell coins, and price the egg in coins",
                             egg.id)});
        }
        bool any_entry = false;
        for (const ValueList& entry : entries) {
            if (text_of(item_at(entry, entry_table)) != egg.loot) continue;
            any_entry = true;
            const std::string_view item = text_of(item_at(entry, entry_item));
            if (item.empty()) {
                problems.push_back(
                    {egg_path(i, "loot"),
                     fmt::format(
                         "loot table \"{}\" has a nothing entry; an egg always hatches a pet",
                         egg.loot)});
            } else if (!is_pet(item)) {
                problems.push_back(
                    {egg_path(i, "loot"),
                     fmt::format("loot table \"{}\" gives \"{}\", not a pet", egg.loot, item)});
            }
        }
        if (!any_entry) {
            problems.push_back(
                {egg_path(i, "loot"),
                 fmt::format("egg \"{}\" hatches from loot table \"{}\", which has no "
                             "[[loot_entries]] rows",
                             egg.id, egg.loot)});
        }
        for (const ValueList& table : loot_rows) {
            if (text_of(item_at(table, loot_id)) != egg.loot) continue;
            if (table.size() >= 2) {
                const std::int64_t* rolls = table[loot_rolls].as_int();
                const ValueList* guaranteed =
                    table.size() > loot_guaranteed ? table[loot_guaranteed].as_list() : nullptr;
                if ((rolls && *rolls != 1) || (guaranteed && !guaranteed->empty())) {
                    problems.push_back(
                        {egg_path(i, "loot"),
                         fmt::format("loot table \"{}\" hatches one pet: rolls = 1 and no "
                                     "guaranteed items",
                                     egg.loot)});
                }
            }
            break;
        }
    }

    if (!find_config(configs, "health")) {
        for (const PetKind& pet : pet_rows) {
            if (!pet.combat) continue;
            warnings.push_back({fmt::format("{}: pets", manifest_name),
                                "combat pets need the health block to fight; without it they "
                                "only follow"});
            break;
        }
    }
}

}  // namespace morva::blocks
