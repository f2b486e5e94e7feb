#pragma once
// Length-prefixed frames on a stream: each frame is a 4-byte little-endian length, then that
// many bytes holding one encoded client message (at most 65,536).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dravo/dravo-net/conn.h"

namespace dravo::net {

/// The largest frame a stream may announce (bytes).
inline constexpr std::uint32_t max_frame_len = 65536;

/// Stream bytes received and not yet taken out as frames.
struct InboundBuffer {
    std::vector<std::uint8_t> bytes;
};

/// Appends `received` to `buffer`, then takes out every complete frame, decodes it and posts it
/// at once. False on a protocol error: a frame length over the limit (as soon as its 4 bytes are
/// there) or a frame that does not decode; frames before it have been posted.
bool read_stream_frames(InboundBuffer& buffer, std::span<const std::uint8_t> received, ConnId conn,
                        EventSink& sink);

/// A frame's length prefix: `len` (which fits 32 bits) as 4 bytes little-endian.
std::array<std::uint8_t, 4> frame_length(std::size_t len);

/// One frame: the length of `message` (which fits 32 bits) as 4 bytes little-endian, then it.
std::vector<std::uint8_t> frame_message(std::span<const std::uint8_t> message);

}  // namespace dravo::net
