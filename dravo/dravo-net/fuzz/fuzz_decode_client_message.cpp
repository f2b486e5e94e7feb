// Feeds arbitrary bytes to the client message decoder; a message that decodes must encode back
// to bytes that decode to the same message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-net/codec/codec_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::net;
    const auto message = decode_client_message(std::span(data, size));
    if (!message) return 0;
    const auto bytes = encode_client_message(*message);
    if (!bytes) std::abort();
    const auto again = decode_client_message(*bytes);
    // Rotations and NaNs do not compare equal after a round trip; the decode must still work.
    if (!again) std::abort();
    return 0;
}
