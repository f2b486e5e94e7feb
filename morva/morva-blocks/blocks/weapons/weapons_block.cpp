#include "morva/morva-blocks/blocks/weapons/weapons_block.h"

#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<WeaponsSettings>& weapons_settings_table() {
    using S = WeaponsSettings;
    const Value none = empty_list();
    static const auto table = field_table<S>(
        field("weapons", &S::weapons, list_of(text(32), 8), texts({"pistol"})),
        field("damage", &S::damage, list_of(number(0, 10000), 8), none),
        field("rate", &S::rate, list_of(number(0.1, 30), 8), none),
        field("ammo", &S::ammo, list_of(integer(0, 999), 8), none),
        field("reload", &S::reload, list_of(number(0, 10), 8), none),
        field("range", &S::range, list_of(number(1, 500), 8), none),
        field("friendly_fire", &S::friendly_fire, boolean(), false),
        field("apply_damage", &S::apply_damage, boolean(), true),
        field("auto_reload", &S::auto_reload, boolean(), true),
        field("kinds", &S::kinds, list_of(one_of({"hitscan", "melee", "projectile"}), 8), none),
        field("pellets", &S::pellets, list_of(integer(1, 32), 8), none),
        field("spread", &S::spread, list_of(number(0, 45), 8), none),
        field("bloom", &S::bloom, list_of(number(0, 10), 8), none),
        field("recoil", &S::recoil, list_of(number(0, 15), 8), none),
        field("falloff", &S::falloff, list_of(number(0, 500), 8), none),
        field("headshot", &S::headshot, list_of(number(1, 10), 8), none),
        field("speed", &S::speed, list_of(number(0, 200), 8), none),
        field("radius", &S::radius, list_of(number(0, 20), 8), none),
        field("swing", &S::swing, list_of(number(0, 2), 8), none),
        field("arc", &S::arc, list_of(number(0, 360), 8), none),
        field("as_items", &S::as_items, boolean(), false),
        field("aim_assist", &S::aim_assist, boolean(), true),
        field("damage_numbers", &S::damage_numbers, boolean(), true),
        field("color", &S::color, list_of(color(), 8), none),
        field("size", &S::size, list_of(number(0.05, 3), 8), none),
        field("models", &S::models, list_of(text(64), 8), none));
    return table;
}

BlockDescriptor declare_weapons_block() {
    BlockDescriptor d;
    d.name = "weapons";
    d.version = {1, 6};
    d.needs = {"health"};
    d.settings = weapons_settings_table().fields();
    const std::int64_t u32_max = 4294967295;
    auto kinds = [] { return one_of({"hitscan", "melee", "projectile"}); };
    d.components.push_back(component("Armed",
                                     items<FieldDef>(field("weapon", text(32), empty_text()),
                                                     field("ammo", integer(0, 999), whole(0)),
                                                     field("reloading", boolean(), no())),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Shot",
        items<FieldDef>(field("seq", integer(0, u32_max), whole(0)),
                        field("origin", vector3(), zero3()), field("dir", vector3(), zero3()),
                        field("hit", vector3(), zero3()), enum_field("kind", kinds(), "hitscan")),
        true, std::nullopt));
    d.components.push_back(component(
        "HitConfirm",
        items<FieldDef>(
            field("seq", integer(0, u32_max), whole(0)), field("target", entity(), no_entity()),
            field("damage", number(0, 10000), num(0)), field("headshot", boolean(), no()),
            field("kill", boolean(), no()), field("position", vector3(), zero3())),
        true, std::nullopt));
    d.components.push_back(component("Projectile",
                                     items<FieldDef>(field("weapon", text(32), empty_text()),
                                                     field("owner", entity(), no_entity()),
                                                     field("velocity", vector3(), zero3()),
                                                     field("left", number(0, 500), num(0))),
                                     true, std::nullopt));
    auto player_weapon = [] {
        return items<ParamDecl>(param("player", entity()), param("weapon", text(32)));
    };
    d.events.push_back(event("Fired", player_weapon()));
    d.events.push_back(
        event("Hit", items<ParamDecl>(param("player", entity()), param("target", entity()),
                                      param("weapon", text(32)), param("damage", number(0, 10000)),
                                      param("headshot", boolean()), param("position", vector3()))));
    d.events.push_back(event("Reloaded", player_weapon()));
    d.events.push_back(event("Swung", player_weapon()));
    d.events.push_back(
        event("Exploded", items<ParamDecl>(param("owner", entity()), param("weapon", text(32)),
                                           param("position", vector3()))));
    d.events.push_back(event(
        "HitPart", items<ParamDecl>(param("player", entity()), param("part", entity()),
                                    param("weapon", text(32)), param("position", vector3()))));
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
    return d;
}

}  // namespace morva::blocks
