#include "morva/morva-blocks/blocks/weapons/weapons_block.h"

#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<WeaponsSettings>& WeaponsSettings::table() {
    using S = WeaponsSettings;
    static const auto table = field_table<S>(
        field("weapons", &S::weapons, list_of(text(32), 8)),
        field("damage", &S::damage, list_of(number(0, 10000), 8)),
        field("rate", &S::rate, list_of(number(0.1, 30), 8)),
        field("ammo", &S::ammo, list_of(integer(0, 999), 8)),
        field("reload", &S::reload, list_of(number(0, 10), 8)),
        field("range", &S::range, list_of(number(1, 500), 8)),
        field("friendly_fire", &S::friendly_fire, boolean()),
        field("apply_damage", &S::apply_damage, boolean()),
        field("auto_reload", &S::auto_reload, boolean()),
        field("kinds", &S::kinds, list_of(one_of({"hitscan", "melee", "projectile"}), 8)),
        field("pellets", &S::pellets, list_of(integer(1, 32), 8)),
        field("spread", &S::spread, list_of(number(0, 45), 8)),
        field("bloom", &S::bloom, list_of(number(0, 10), 8)),
        field("recoil", &S::recoil, list_of(number(0, 15), 8)),
        field("falloff", &S::falloff, list_of(number(0, 500), 8)),
        field("headshot", &S::headshot, list_of(number(1, 10), 8)),
        field("speed", &S::speed, list_of(number(0, 200), 8)),
        field("radius", &S::radius, list_of(number(0, 20), 8)),
        field("swing", &S::swing, list_of(number(0, 2), 8)),
        field("arc", &S::arc, list_of(number(0, 360), 8)),
        field("as_items", &S::as_items, boolean()), field("aim_assist", &S::aim_assist, boolean()),
        field("damage_numbers", &S::damage_numbers, boolean()),
        field("color", &S::color, list_of(declare::color(), 8)),
        field("size", &S::size, list_of(number(0.05, 3), 8)),
        field("models", &S::models, list_of(text(64), 8)));
    return table;
}

BlockDescriptor declare_weapons_block() {
    BlockDescriptor d;
    d.name = "weapons";
    d.held_models = weapon_held_models;
    d.version = {1, 6};
    d.needs = {"health"};
    d.settings = weapons_settings_table().fields();
    d.components.push_back(component("Armed", ArmedState::table(), true));
    d.components.push_back(component("Shot", ShotRecord::table(), true));
    d.components.push_back(component("HitConfirm", HitConfirmRecord::table(), true));
    d.components.push_back(component("Projectile", ProjectileRecord::table(), true));
    auto player_weapon = [] {
        return items<ParamDecl>(param("player", entity()), param("weapon", text(32)));
    };
    d.events.push_back(event("Fired", WeaponUse::table()));
    d.events.back().known = KnownEvent::weapon_fired;
    d.events.push_back(event("Hit", WeaponHit::table()));
    d.events.back().known = KnownEvent::weapon_hit;
    d.events.push_back(event("Reloaded", WeaponUse::table()));
    d.events.push_back(event("Swung", WeaponUse::table()));
    d.events.push_back(event("Exploded", WeaponExploded::table()));
    d.events.push_back(event("HitPart", WeaponHitPart::table()));
    auto player = [] { return items<ParamDecl>(param("player", entity())); };
    d.functions.push_back(function("give", player_weapon(), boolean(), {}));
    d.functions.push_back(function("take", player(), std::nullopt, {}));
    d.functions.push_back(function("of", player(), text(32), {}));
    d.functions.push_back(function("ammo", player(), integer(0, 999), {}));
    d.functions.push_back(function("reload", player(), boolean(), {}));
    d.functions.push_back(function("fire", player(), boolean(), {}));
    d.functions.push_back(function(
        "setAmmo", items<ParamDecl>(param("player", entity()), param("n", integer(0, 999))),
        std::nullopt, {}));
    d.systems.push_back(system("weapons", 0));
    d.systems.push_back(system("projectiles", 1));
    d.systems.push_back(system("rewind", 1));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
