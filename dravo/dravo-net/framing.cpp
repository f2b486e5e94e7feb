#include "dravo/dravo-net/framing.h"

#include "dravo/dravo-net/codec/codec_client.h"

namespace dravo::net {

bool read_stream_frames(InboundBuffer& buffer, std::span<const std::uint8_t> received, ConnId conn,
                        EventSink& sink) {
    auto& bytes = buffer.bytes;
    bytes.insert(bytes.end(), received.begin(), received.end());
    std::size_t at = 0;
    bool ok = true;
    while (bytes.size() - at >= 4) {
        const std::uint32_t len = std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                  std::uint32_t{bytes[at + 2]} << 16 |
                                  std::uint32_t{bytes[at + 3]} << 24;
        if (len > max_frame_len) {
            ok = false;
            break;
        }
        if (bytes.size() - at - 4 < len) break;
        auto msg = decode_client_message(std::span(bytes).subspan(at + 4, len));
        at += 4 + len;
        if (!msg) {
            ok = false;
            break;
        }
        post_message(sink, conn, std::move(*msg));
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return ok;
}

std::array<std::uint8_t, 4> frame_length(std::size_t len) {
    const auto len32 = static_cast<std::uint32_t>(len);
    std::array<std::uint8_t, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(len32 >> (8 * i));
    return out;
}

std::vector<std::uint8_t> frame_message(std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> out(4 + message.size());
    std::ranges::copy(frame_length(message.size()), out.begin());
    std::ranges::copy(message, out.begin() + 4);
    return out;
}

}  // namespace dravo::net
