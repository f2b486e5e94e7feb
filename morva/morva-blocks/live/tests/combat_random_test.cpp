// Random streams through the combat blocks (calls with any arguments, inputs with any view,
// world steps): nothing crashes and no Transform, Shot or Health loses its bounds.
#include <gtest/gtest.h>

#include <random>

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-blocks/live/tests/combat_drive.h"

namespace morva::blocks {
namespace {

TEST(CombatRandom, CallsAndInputsKeepEverythingFinite) {
    std::mt19937 engine(7);
    for (int run = 0; run < 40; ++run) {
        std::vector<std::uint8_t> bytes(400);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        EXPECT_TRUE(testing::combat_drive(bytes.data(), bytes.size())) << "run " << run;
    }
}

TEST(CombatRandom, ReadersTakeAnyValues) {
    std::mt19937 engine(11);
    for (int run = 0; run < 300; ++run) {
        std::vector<std::uint8_t> bytes(256);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        world::fuzzing::Bytes in{bytes.data(), bytes.size()};
        ValueList values;
        for (int i = 0; i < 26; ++i) values.push_back(world::fuzzing::random_value(in));
        // A weapons list that names "pistol" so that every other setting is read.
        values[0] = Value::list({Value::string("pistol")});
        const auto def = weapon_def(values, "pistol");
        ASSERT_TRUE(def);
        (void)read_ability_row(values);
        const std::vector<ValueList> rows{values};
        (void)status_def(rows, "");
        const auto entries = read_status_entries(values);
        for (const StatusEntry& entry : entries) EXPECT_GE(entry.stacks, 1u);
    }
}

}  // namespace
}  // namespace morva::blocks
