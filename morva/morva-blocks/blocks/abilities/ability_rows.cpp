#include "morva/morva-blocks/blocks/abilities/ability_rows.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// Columns of an `[[abilities]]` row.
constexpr std::size_t id_at = 0, label_at = 1, icon_at = 2, key_at = 3, kind_at = 4,
                      cooldown_at = 5, cost_at = 6, power_at = 7, effect_at = 8, duration_at = 9,
                      charges_at = 10, weapon_at = 11, move_at = 13;
constexpr std::uint16_t projectile_weapon = 2;

double number_of(const Value* value, double fallback) {
    const double* number = value ? value->as_float() : nullptr;
    return number ? *number : fallback;
}

}  // namespace

AbilityRow read_ability_row(std::span<const Value> row) {
    AbilityRow ability;
    ability.id = text_of(item_at(row, id_at));
    ability.label = text_of(item_at(row, label_at));
    ability.icon = text_of(item_at(row, icon_at));
    ability.key = text_of(item_at(row, key_at));
    if (const Value* kind = item_at(row, kind_at);
        kind && kind->as_enum() && kind->as_enum()->index <= 7) {
        ability.kind = static_cast<AbilityKind>(kind->as_enum()->index);
    }
    ability.cooldown = number_of(item_at(row, cooldown_at), 1);
    ability.cost = number_of(item_at(row, cost_at), 0);
    ability.power = number_of(item_at(row, power_at), 0);
    ability.effect = text_of(item_at(row, effect_at));
    ability.duration = number_of(item_at(row, duration_at), 5);
    ability.charges = int_of(item_at(row, charges_at), 1);
    ability.weapon = text_of(item_at(row, weapon_at));
    if (ability.weapon.empty()) ability.weapon = ability.id;
    if (const Value* move = item_at(row, move_at)) ability.move = declared_move_from_value(*move);
    return ability;
}

bool is_known_status(std::span<const ValueList> status_rows, std::string_view name) {
    if (name == "shielded" || name == "protected") return true;
    for (const ValueList& row : status_rows) {
        const Value* id = item_at(row, 0);
        if (id && id->as_str() && *id->as_str() == name) return true;
    }
    return false;
}

void check_abilities_settings(std::span<BlockConfig> configs,
                              std::span<const dravo::package::BlockPin>, Issues& problems,
                              Issues&) {
    const BlockConfig* abilities = find_config(configs, "abilities");
    if (!abilities) return;
    const BlockConfig* weapons = find_config(configs, "weapons");
    const WeaponsSettings weapon_settings = weapons
                                                ? weapons_settings_table().read(weapons->settings)
                                                : weapons_settings_table().defaults();
    std::vector<std::string> weapon_names;
    if (weapons) {
        for (const Value& name : weapon_settings.weapons) weapon_names.emplace_back(text_of(&name));
    }
    const ValueList* weapon_kinds = weapons ? &weapon_settings.kinds : nullptr;
    const std::span<const ValueList> rows = rows_at(*abilities, 0);
    const std::span<const ValueList> statuses = rows_at(*abilities, 1);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AbilityRow ability = read_ability_row(rows[i]);
        ids.push_back(ability.id);
        const std::string path = fmt::format("{}: abilities[{}]", manifest_name, i);
        if (!ability.effect.empty() && !is_known_status(statuses, ability.effect)) {
            problems.push_back({path + ".effect",
                                fmt::format("no status \"{}\"; add a [[status]] row with that id",
                                            ability.effect)});
        }
        if (ability.kind != AbilityKind::projectile) continue;
        if (!weapons) {
            problems.push_back(
                {path + ".weapon", fmt::format("{}: a projectile ability needs the weapons block; "
                                               "add [blocks.weapons]",
                                               ability.id)});
            continue;
        }
        bool fires = false;
        for (std::size_t p = 0; p < weapon_names.size(); ++p) {
            if (weapon_names[p] != ability.weapon) continue;
            const Value* kind = weapon_kinds ? item_at(*weapon_kinds, p) : nullptr;
            fires = kind && kind->as_enum() && kind->as_enum()->index == projectile_weapon;
            break;
        }
        if (!fires) {
            problems.push_back(
                {path + ".weapon",
                 fmt::format("{}: the weapons block lists no projectile weapon \"{}\"", ability.id,
                             ability.weapon)});
        }
    }
    const std::vector<std::string> loadout =
        abilities_settings_table().read(abilities->settings).loadout;
    for (std::size_t i = 0; i < loadout.size(); ++i) {
        if (!loadout[i].empty() && holds_text(ids, loadout[i])) continue;
        problems.push_back(
            {fmt::format("{}: blocks.abilities.settings.loadout[{}]", manifest_name, i),
             fmt::format("no ability \"{}\"; add an [[abilities]] row with that id", loadout[i])});
    }
}

}  // namespace morva::blocks
