// libFuzzer target: the health, weapons, abilities and held-item calls with any arguments,
// control inputs with any view (NaN angles, any view tick) and world steps in between, on a
// world with two armed players, a character and walls. Nothing may crash, and no Transform,
// Shot or Health may hold a number that is not finite or health out of its bounds.

#include <cstdlib>

#include "morva/morva-blocks/live/tests/combat_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!morva::blocks::testing::combat_drive(data, size)) std::abort();
    return 0;
}
