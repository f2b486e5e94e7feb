// Feeds arbitrary bytes, split at a point the input chooses, to the stream frame reader.

#include <cstddef>
#include <cstdint>
#include <span>

#include "dravo/dravo-net/framing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::net;
    if (size == 0) return 0;
    auto [sink, events] = make_event_channel();
    InboundBuffer buffer;
    const std::size_t split = data[0] % size;
    const std::span input(data + 1, size - 1);
    const std::size_t first = split < input.size() ? split : input.size();
    if (read_stream_frames(buffer, input.first(first), 1, sink)) {
        read_stream_frames(buffer, input.subspan(first), 1, sink);
    }
    while (events.try_take()) {
    }
    return 0;
}
