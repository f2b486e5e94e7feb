// Weapon definitions from the weapons block's settings lists: per-weapon defaults by kind,
// the first of two equal names, colours and missing weapons.
#include "morva/morva-blocks/blocks/weapons/weapon_def.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/blocks/weapons/weapons_block.h"

namespace morva::blocks {
namespace {

Value S(const char* text) { return Value::string(text); }
Value F(double v) { return Value::number(v); }
Value L(ValueList items) { return Value::list(std::move(items)); }

ValueList settings_with(std::initializer_list<std::pair<std::size_t, Value>> changes) {
    ValueList settings = default_block_config(declare_weapons_block()).settings;
    for (const auto& [at, value] : changes) settings[at] = value;
    return settings;
}

TEST(WeaponDefs, DefaultsByKindFirstNameAndColour) {
    const auto pistol = weapon_def(settings_with({}), "pistol");
    ASSERT_TRUE(pistol);
    WeaponDef want;
    want.name = "pistol";
    EXPECT_EQ(*pistol, want);

    const auto sword =
        weapon_def(settings_with({{0, L({S("sword")})}, {9, L({Value::enumeration(1)})}}), "sword");
    ASSERT_TRUE(sword);
    WeaponDef melee;
    melee.name = "sword";
    melee.kind = WeaponKind::melee;
    melee.ammo = 0;
    melee.range = 2.5;
    melee.recoil = 0;
    EXPECT_EQ(*sword, melee);

    const ValueList twins = settings_with(
        {{0, L({S("gun"), S("gun"), S("bow")})},
         {1, L({F(10), F(30), S("x")})},
         {23, L({Value::color(0, 0, 0), Value::color(1, 0, 0), Value::color(0, 0.5f, 0)})},
         {9, L({Value::enumeration(7), Value::enumeration(2), Value::enumeration(2)})}});
    const auto gun = weapon_def(twins, "gun");
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->damage, 10);
    EXPECT_EQ(gun->kind, WeaponKind::hitscan);
    EXPECT_FALSE(gun->colour);
    const auto bow = weapon_def(twins, "bow");
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->damage, 20);
    EXPECT_EQ(bow->kind, WeaponKind::projectile);
    EXPECT_EQ(bow->colour, (std::array<float, 3>{0, 0.5f, 0}));

    EXPECT_FALSE(weapon_def(settings_with({}), "Pistol"));
    EXPECT_FALSE(weapon_def(settings_with({{0, S("pistol")}}), "pistol"));
    EXPECT_FALSE(weapon_def({}, "pistol"));
}

}  // namespace
}  // namespace morva::blocks
