// libFuzzer target: the trading calls with any arguments over three players, gifts, bag
// changes, time and leaves, one player restored from random trading keys. Nothing may crash,
// and nothing may be made or lost.

#include <cstdlib>

#include "morva/morva-blocks/live/tests/trading_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!morva::blocks::testing::trading_drive(data, size)) std::abort();
    return 0;
}
