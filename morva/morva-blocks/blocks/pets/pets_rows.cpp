#include "morva/morva-blocks/blocks/pets/pets_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/number_text.h"
#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::DataValue;
using dravo::package::Issues;
using dravo::package::manifest_name;
using namespace declare;

namespace {

// Columns of the loot block's rows, which that block has no records of yet.
constexpr std::size_t loot_id = 0, loot_rolls = 1, loot_guaranteed = 2;
constexpr std::size_t entry_table = 0, entry_item = 1;

std::string egg_path(std::size_t row, std::string_view field) {
    return fmt::format("{}: eggs[{}].{}", manifest_name, row, field);
}

}  // namespace

const FieldTable<PetKind>& PetKind::table() {
    using R = PetKind;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(32)),
        field("model", &R::model, text(64)), field("icon", &R::icon, text(64)),
        field("rarity", &R::rarity, one_of({"common", "uncommon", "rare", "epic", "legendary"})),
        field("boost", &R::boost, list_of(text(48), 8)), field("combat", &R::combat, boolean()),
        field("damage", &R::damage, number(0, 1000)));
    return table;
}

const FieldTable<Egg>& Egg::table() {
    using R = Egg;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("name", &R::name, text(32)),
                       field("price", &R::price, integer(0, 1000000000)),
                       field("loot", &R::loot, text(32)), field("icon", &R::icon, text(64)));
    return table;
}

PetKind complete_pet_kind(PetKind kind) {
    if (kind.name.empty()) kind.name = humanize_id(kind.id);
    if (kind.model.empty()) kind.model = "cat";
    if (kind.icon.empty()) kind.icon = is_custom_pet_model(kind.model) ? "paw" : kind.model;
    kind.rarity = std::min<std::uint8_t>(kind.rarity, 4);
    kind.boosts.clear();
    for (const std::string& text : kind.boost) {
        if (auto boost = parse_boost_entry(text)) kind.boosts.push_back(std::move(*boost));
    }
    return kind;
}

Egg complete_egg(Egg egg) {
    if (egg.name.empty()) egg.name = humanize_id(egg.id);
    if (egg.loot.empty()) egg.loot = egg.id;
    if (egg.icon.empty()) egg.icon = "egg";
    return egg;
}

PetKind read_pet_row(std::span<const Value> row) {
    return complete_pet_kind(read_record<PetKind>(row));
}

Egg read_egg_row(std::span<const Value> row) { return complete_egg(read_record<Egg>(row)); }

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
        commerce ? CommerceSettings::table().read(commerce->settings).products
                 : std::vector<std::string>{};
    std::vector<PetKind> pet_rows = records_named<PetKind>(*pets, "pets");
    auto is_pet = [&](std::string_view id) {
        for (const PetKind& pet : pet_rows) {
            if (pet.id == id) return true;
        }
        return false;
    };
    const std::span<const ValueList> loot_rows =
        loot ? rows_named(*loot, "loot") : std::span<const ValueList>{};
    const std::span<const ValueList> entries =
        loot ? rows_named(*loot, "loot_entries") : std::span<const ValueList>{};

    const std::vector<Egg> eggs = records_named<Egg>(*pets, "eggs");
    for (std::size_t i = 0; i < eggs.size(); ++i) {
        const Egg egg = complete_egg(eggs[i]);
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
