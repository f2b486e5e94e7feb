// The named positions of the status columns and settings against the declarations
// they index.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/tests/named_positions.h"

namespace morva::blocks {
namespace {

using testing::expect_named;
using testing::Named;

// Code reads these columns and settings by position, so a column inserted or moved in the
// declaration without the matching constant would make it read the wrong value. Each constant is
// paired here with the declared name that it must point at.
TEST(StatusFields, PositionsAreTheDeclaredNames) {
    const BlockDescriptor abilities = declare_abilities_block();
    // The pointer refers into `abilities.tables`, so `abilities` must stay alive and unchanged
    // while it is used.
    const TableDecl* rows = nullptr;
    for (const TableDecl& t : abilities.tables) {
        if (t.name == "status") rows = &t;
    }
    ASSERT_NE(rows, nullptr);
    namespace c = status_column;
    // A new status column needs an entry here as well as its constant and a higher `count`.
    const Named columns[] = {{c::id, "id"},
                             {c::label, "label"},
                             {c::icon, "icon"},
                             {c::kind, "kind"},
                             {c::stack, "stack"},
                             {c::max_stacks, "max_stacks"},
                             {c::speed, "speed"},
                             {c::damage_taken, "damage_taken"},
                             {c::damage_dealt, "damage_dealt"},
                             {c::damage_over_time, "damage_over_time"},
                             {c::heal_over_time, "heal_over_time"},
                             {c::stun, "stun"},
                             {c::shield, "shield"},
                             {c::invisible, "invisible"},
                             {c::aura, "aura"},
                             {c::color, "color"}};
    expect_named(rows->fields, c::count, columns, "[[status]]");

    namespace a = abilities_setting;
    const Named settings[] = {{a::mana, "mana"},           {a::mana_regen, "mana_regen"},
                              {a::loadout, "loadout"},     {a::max_effects, "max_effects"},
                              {a::auto_cast, "auto_cast"}, {a::clear_on_death, "clear_on_death"}};
    expect_named(abilities.settings, a::count, settings, "abilities settings");

    // The status limit is read by its name and clamped.
    ValueList many(a::count, schema::Value::number(0));
    many[a::max_effects] = schema::Value::integer(99);
    // 99 is held at the upper limit of 32, while 3 lies within the range and comes through
    // unchanged.
    EXPECT_EQ(abilities_settings(many).max_effects, 32);
    many[a::max_effects] = schema::Value::integer(3);
    EXPECT_EQ(abilities_settings(many).max_effects, 3);
}

}  // namespace
}  // namespace morva::blocks
