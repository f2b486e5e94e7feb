// libFuzzer target: any values written into the npcs block's components, any npcs calls and
// world steps in between, on a world with a player, walls and NPCs. Nothing may crash, and no
// NPC's Transform may hold a number that is not finite.

#include <cstdlib>

#include "morva/morva-blocks/live/tests/npc_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!morva::blocks::testing::npc_drive(data, size)) std::abort();
    return 0;
}
