#include "dravo/dravo-net/ws/ws_frame_watch.h"

#include <algorithm>

namespace dravo::net {

bool FrameWatch::feed(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty() && !oversized_) {
        if (payload_left_ > 0) {
            const auto skip =
                static_cast<std::size_t>(std::min<std::uint64_t>(payload_left_, bytes.size()));
            payload_left_ -= skip;
            bytes = bytes.subspan(skip);
            continue;
        }
        header_[header_read_++] = bytes.front();
        bytes = bytes.subspan(1);
        if (header_read_ == 2) {
            // The second byte says how long the header is: the mask key, and 2 or 8 bytes of
            // extended length.
            const std::uint8_t short_length = header_[1] & 0x7F;
            header_size_ = 2 + ((header_[1] & 0x80) ? 4 : 0) +
                           (short_length == 126   ? 2
                            : short_length == 127 ? 8
                                                  : 0);
        }
        if (header_read_ == header_size_) header_done();
    }
    return oversized_;
}

void FrameWatch::header_done() {
    const std::uint8_t opcode = header_[0] & 0x0F;
    std::uint64_t length = header_[1] & 0x7F;
    if (length == 126) {
        length = (std::uint64_t{header_[2]} << 8) | header_[3];
    } else if (length == 127) {
        length = 0;
        for (int i = 2; i < 10; ++i) length = (length << 8) | header_[i];
    }
    header_read_ = 0;
    header_size_ = 2;
    payload_left_ = length;
    if (opcode >= 8) return;
    message_ = opcode == 0 ? message_ + std::min(length, limit_ + 1) : length;
    if (length > limit_ || message_ > limit_) oversized_ = true;
}

}  // namespace dravo::net
