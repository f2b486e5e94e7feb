#include "morva/morva-blocks/blocks/weapons/weapon_def.h"

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::optional<WeaponDef> weapon_def_from(const WeaponsSettings& settings, std::string_view name) {
    const ValueList& list = settings.weapons;
    std::size_t i = 0;
    while (i < list.size() && !(list[i].as_str() && *list[i].as_str() == name)) ++i;
    if (i == list.size()) return std::nullopt;

    auto number = [&](const ValueList& values, double fallback) {
        return float_of(item_at(values, i), fallback);
    };
    WeaponDef def;
    def.name = std::string(name);
    const auto kind = enum_of(item_at(settings.kinds, i));
    def.kind = kind == 1   ? WeaponKind::melee
               : kind == 2 ? WeaponKind::projectile
                           : WeaponKind::hitscan;
    const bool melee = def.kind == WeaponKind::melee;
    def.damage = number(settings.damage, 20);
    def.rate = number(settings.rate, 4);
    def.ammo = int_of(item_at(settings.ammo, i), melee ? 0 : 12);
    def.reload = number(settings.reload, 1.5);
    def.range = number(settings.range, melee ? 2.5 : 100);
    def.pellets = int_of(item_at(settings.pellets, i), 1);
    def.spread = number(settings.spread, 0);
    def.bloom = number(settings.bloom, 0);
    def.recoil = number(settings.recoil, melee ? 0 : 1);
    def.falloff = number(settings.falloff, 0);
    def.headshot = number(settings.headshot, 1);
    def.speed = number(settings.speed, 40);
    def.radius = number(settings.radius, 0);
    def.swing = number(settings.swing, 0.35);
    def.arc = number(settings.arc, 90);
    const Value* colour = item_at(settings.color, i);
    if (const schema::Rgb* c = colour ? colour->as_color() : nullptr;
        c && (c->r > 0 || c->g > 0 || c->b > 0)) {
        def.colour = std::array<float, 3>{c->r, c->g, c->b};
    }
    def.size = number(settings.size, 0.3);
    return def;
}

std::optional<WeaponsSettings> listed_weapons_settings(std::span<const Value> settings) {
    const FieldTable<WeaponsSettings>& table = weapons_settings_table();
    const std::size_t at = *table.position("weapons");
    if (at >= settings.size() || !settings[at].as_list()) return std::nullopt;
    return table.read(settings);
}

std::optional<WeaponDef> weapon_def(std::span<const Value> settings, std::string_view name) {
    const auto listed = listed_weapons_settings(settings);
    return listed ? weapon_def_from(*listed, name) : std::nullopt;
}

}  // namespace morva::blocks
