// Random streams through the combat blocks (calls with any arguments, inputs with any view,
// world steps): nothing crashes and no Transform, Shot or Health loses its bounds.
#include <gtest/gtest.h>

#include <random>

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

}  // namespace
}  // namespace morva::blocks
