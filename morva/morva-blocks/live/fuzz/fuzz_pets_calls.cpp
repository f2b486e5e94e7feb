// libFuzzer target: the pets calls with any arguments, egg sheet replies, any collection
// values and world steps in between. Nothing may crash, and every collection keeps its
// invariants.

#include <cstdlib>

#include "morva/morva-blocks/live/tests/pets_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!morva::blocks::testing::pets_drive(data, size)) std::abort();
    return 0;
}
