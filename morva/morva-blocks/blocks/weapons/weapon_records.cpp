#include "morva/morva-blocks/blocks/weapons/weapon_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

constexpr std::int64_t u32_max = 4294967295;

FieldType weapon_name() { return text(32); }
FieldType amount() { return number(0, 10000); }
FieldType shot_kinds() { return one_of({"hitscan", "melee", "projectile"}); }

}  // namespace

const FieldTable<ArmedState>& ArmedState::table() {
    using R = ArmedState;
    static const auto table = field_table<R>(field("weapon", &R::weapon, weapon_name()),
                                             field("ammo", &R::ammo, integer(0, 999)),
                                             field("reloading", &R::reloading, boolean()));
    return table;
}

const FieldTable<ShotRecord>& ShotRecord::table() {
    using R = ShotRecord;
    static const auto table =
        field_table<R>(field("seq", &R::seq, integer(0, u32_max)),
                       field("origin", &R::origin, vector3()), field("dir", &R::dir, vector3()),
                       field("hit", &R::hit, vector3()), field("kind", &R::kind, shot_kinds()));
    return table;
}

const FieldTable<HitConfirmRecord>& HitConfirmRecord::table() {
    using R = HitConfirmRecord;
    static const auto table = field_table<R>(
        field("seq", &R::seq, integer(0, u32_max)), field("target", &R::target, entity()),
        field("damage", &R::damage, amount()), field("headshot", &R::headshot, boolean()),
        field("kill", &R::kill, boolean()), field("position", &R::position, vector3()));
    return table;
}

const FieldTable<ProjectileRecord>& ProjectileRecord::table() {
    using R = ProjectileRecord;
    static const auto table = field_table<R>(
        field("weapon", &R::weapon, weapon_name()), field("owner", &R::owner, entity()),
        field("velocity", &R::velocity, vector3()), field("left", &R::left, number(0, 500)));
    return table;
}

const FieldTable<WeaponUse>& WeaponUse::table() {
    using R = WeaponUse;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("weapon", &R::weapon, weapon_name()));
    return table;
}

const FieldTable<WeaponHit>& WeaponHit::table() {
    using R = WeaponHit;
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("target", &R::target, entity()),
        field("weapon", &R::weapon, weapon_name()), field("damage", &R::damage, amount()),
        field("headshot", &R::headshot, boolean()), field("position", &R::position, vector3()));
    return table;
}

const FieldTable<WeaponExploded>& WeaponExploded::table() {
    using R = WeaponExploded;
    static const auto table = field_table<R>(field("owner", &R::owner, entity()),
                                             field("weapon", &R::weapon, weapon_name()),
                                             field("position", &R::position, vector3()));
    return table;
}

const FieldTable<WeaponHitPart>& WeaponHitPart::table() {
    using R = WeaponHitPart;
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("part", &R::part, entity()),
        field("weapon", &R::weapon, weapon_name()), field("position", &R::position, vector3()));
    return table;
}

}  // namespace morva::blocks
