// libFuzzer target: the effects, lighting, emotes, attach and disguise calls with any values,
// players' inputs with any view and emote-wheel slot, "/e " chat lines of any bytes and effect
// events of any numbers through the effect check, with world steps in between. Nothing may
// crash, no Transform may hold a number that is not finite, and a checked effect is finite.

#include <cstdlib>

#include "morva/morva-blocks/live/tests/effects_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!morva::blocks::testing::effects_drive(data, size)) std::abort();
    return 0;
}
