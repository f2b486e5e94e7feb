/*
 * Turns `[[abilities]]` rows into the `AbilityRow` values the block works with, and checks them
 * against the settings. A row passes through the field table into `AbilityFields`, and
 * `complete_ability_row` then settles what a single column cannot: the kind as an enum, the weapon
 * fallback, the move and the optional colour. `check_abilities_settings` works on completed rows,
 * so it judges the same values that other readers of `read_ability_rows` get. It appends what it
 * finds to `problems` and carries on, so one run can report several.
 */
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

const FieldTable<AbilityFields>& AbilityFields::table() {
    using namespace declare;
    using R = AbilityFields;
    // The field order is the column order in which a row's values are read. The `kind` names must
    // also stay in the order of `AbilityKind`, because the column yields an index that is cast
    // straight to the enum: "projectile" is at index 2, as is `AbilityKind::projectile`.
    static const auto table = field_table<R>(
        field("id", &R::id, text(16)), field("label", &R::label, text(24)),
        field("icon", &R::icon, text(32)), field("key", &R::key, text(1)),
        field("kind", &R::kind,
              one_of({"dash", "heal", "projectile", "area", "shield", "buff", "custom", "blink"})),
        field("cooldown", &R::cooldown, number(0, 600)), field("cost", &R::cost, number(0, 10000)),
        field("power", &R::power, number(0, 1000)), field("effect", &R::effect, text(32)),
        field("duration", &R::duration, number(0, 600)),
        field("charges", &R::charges, integer(1, 9)), field("weapon", &R::weapon, text(32)),
        field("color", &R::color, declare::color()), field("move", &R::move, declared_move_type()));
    return table;
}

AbilityRow complete_ability_row(const AbilityFields& fields) {
    AbilityRow ability;
    ability.id = fields.id;
    ability.label = fields.label;
    ability.icon = fields.icon;
    ability.key = fields.key;
    // An index past the last enumerator keeps the default `custom`: `blink` is 7, so 7 is cast and
    // 8 is not. A kind added after `blink` needs this bound moved, or it would read as `custom`.
    if (fields.kind <= static_cast<std::uint16_t>(AbilityKind::blink))
        ability.kind = static_cast<AbilityKind>(fields.kind);
    ability.cooldown = fields.cooldown;
    ability.cost = fields.cost;
    ability.power = fields.power;
    ability.effect = fields.effect;
    ability.duration = fields.duration;
    ability.charges = fields.charges;
    ability.weapon = fields.weapon.empty() ? fields.id : fields.weapon;
    ability.move = declared_move_from_value(fields.move);
    const schema::Rgb& c = fields.color;
    // One component above zero is enough to count as a colour, so 0, 0, 0 cannot be asked for as a
    // real black.
    if (c.r > 0 || c.g > 0 || c.b > 0) ability.colour = c;
    return ability;
}

AbilityRow read_ability_row(std::span<const Value> row) {
    return complete_ability_row(read_record<AbilityFields>(row));
}

std::vector<AbilityRow> read_ability_rows(std::span<const ValueList> rows) {
    std::vector<AbilityRow> out;
    out.reserve(rows.size());
    for (const ValueList& row : rows) out.push_back(read_ability_row(row));
    return out;
}

// The result points into the caller's rows, so it lasts no longer than their storage. Where an id
// occurs twice, the later row is never found here.
const AbilityRow* ability_row_with_id(std::span<const AbilityRow> rows, std::string_view id) {
    for (const AbilityRow& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

bool is_known_status(std::span<const ValueList> status_rows, std::string_view name) {
    // These two names need no `[[status]]` row, so they are accepted even when `status_rows` is
    // empty.
    if (name == "shielded" || name == "protected") return true;
    for (const ValueList& row : status_rows) {
        if (field_of(row, &StatusFields::id) == name) return true;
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
    const std::vector<AbilityRow> rows = read_ability_rows(rows_named(*abilities, "abilities"));
    const std::span<const ValueList> statuses = rows_named(*abilities, "status");
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AbilityRow& ability = rows[i];
        // Taken before the `continue`s below, so that abilities of every kind, and those with
        // problems of their own, can be named by the loadout check.
        ids.push_back(ability.id);
        const std::string path = fmt::format("{}: abilities[{}]", manifest_name, i);
        if (!ability.effect.empty() && !is_known_status(statuses, ability.effect)) {
            problems.push_back({path + ".effect",
                                fmt::format("no status \"{}\"; add a [[status]] row with that id",
                                            ability.effect)});
        }
        if (ability.kind != AbilityKind::projectile) continue;
        // Without the weapons block, `weapon_settings` holds defaults. Stopping here keeps a
        // weapon from being looked up among those and reported a second time under the same path.
        if (!weapons) {
            problems.push_back(
                {path + ".weapon", fmt::format("{}: a projectile ability needs the weapons block; "
                                               "add [blocks.weapons]",
                                               ability.id)});
            continue;
        }
        // The row is completed, so an empty weapon column is looked up by the ability's id: a
        // projectile ability "bolt" with no weapon needs a projectile weapon "bolt".
        const std::optional<WeaponDef> weapon = weapon_def_from(weapon_settings, ability.weapon);
        if (!weapon || weapon->kind != WeaponKind::projectile) {
            problems.push_back(
                {path + ".weapon",
                 fmt::format("{}: the weapons block lists no projectile weapon \"{}\"", ability.id,
                             ability.weapon)});
        }
    }
    const std::vector<std::string> loadout =
        abilities_settings_table().read(abilities->settings).loadout;
    for (std::size_t i = 0; i < loadout.size(); ++i) {
        // An empty entry is reported even if some row has an empty id.
        if (!loadout[i].empty() && holds_text(ids, loadout[i])) continue;
        problems.push_back(
            {fmt::format("{}: blocks.abilities.settings.loadout[{}]", manifest_name, i),
             fmt::format("no ability \"{}\"; add an [[abilities]] row with that id", loadout[i])});
    }
}

}  // namespace morva::blocks
