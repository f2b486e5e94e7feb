#include "morva/morva-blocks/blocks/weapons/weapon_def.h"

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

namespace {

// The item at the weapon's position of the list setting at `at`, or null.
const Value* item_of(std::span<const Value> settings, std::size_t at, std::size_t weapon) {
    const Value* setting = item_at(settings, at);
    const ValueList* list = setting ? setting->as_list() : nullptr;
    return list ? item_at(*list, weapon) : nullptr;
}

}  // namespace

std::optional<WeaponDef> weapon_def(std::span<const Value> settings, std::string_view name) {
    const Value* names = item_at(settings, 0);
    const ValueList* list = names ? names->as_list() : nullptr;
    if (!list) return std::nullopt;
    std::size_t i = 0;
    while (i < list->size() && !((*list)[i].as_str() && *(*list)[i].as_str() == name)) ++i;
    if (i == list->size()) return std::nullopt;

    auto number = [&](std::size_t at, double fallback) {
        return float_of(item_of(settings, at, i), fallback);
    };
    WeaponDef def;
    def.name = std::string(name);
    const auto kind = enum_of(item_of(settings, 9, i));
    def.kind = kind == 1   ? WeaponKind::melee
               : kind == 2 ? WeaponKind::projectile
                           : WeaponKind::hitscan;
    const bool melee = def.kind == WeaponKind::melee;
    def.damage = number(1, 20);
    def.rate = number(2, 4);
    def.ammo = int_of(item_of(settings, 3, i), melee ? 0 : 12);
    def.reload = number(4, 1.5);
    def.range = number(5, melee ? 2.5 : 100);
    def.pellets = int_of(item_of(settings, 10, i), 1);
    def.spread = number(11, 0);
    def.bloom = number(12, 0);
    def.recoil = number(13, melee ? 0 : 1);
    def.falloff = number(14, 0);
    def.headshot = number(15, 1);
    def.speed = number(16, 40);
    def.radius = number(17, 0);
    def.swing = number(18, 0.35);
    def.arc = number(19, 90);
    const Value* colour = item_of(settings, 23, i);
    if (const schema::Rgb* c = colour ? colour->as_color() : nullptr;
        c && (c->r > 0 || c->g > 0 || c->b > 0)) {
        def.colour = std::array<float, 3>{c->r, c->g, c->b};
    }
    def.size = number(24, 0.3);
    return def;
}

}  // namespace morva::blocks
