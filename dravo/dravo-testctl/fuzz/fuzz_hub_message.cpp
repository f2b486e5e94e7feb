// The runner's decoder on any bytes: a decoded hub message's encoding decodes again and encodes
// to the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-testctl/codec.h"

using namespace dravo::testctl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    const auto message = decode_hub_message(in);
    if (!message) return 0;
    const Bytes once = encode_hub_message(*message);
    const auto again = decode_hub_message(once);
    if (!again || encode_hub_message(*again) != once) std::abort();
    return 0;
}
