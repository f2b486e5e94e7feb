// Any bytes as a voice frame: samples only for 164-byte frames, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "morva/morva-moderation/voice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> frame(data, data + size);
    if (morva::moderation::check_voice_frame(frame) && size != 164) std::abort();
    return 0;
}
