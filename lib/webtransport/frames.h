#pragma once
// HTTP/3 frames (type, length, payload) as they follow each other on a stream, and the
// payload of a SETTINGS frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "lib/webtransport/varint.h"

namespace webtransport {

/// HTTP/3 frame types this library reads or writes.
namespace frame_type {
inline constexpr std::uint64_t data = 0x00;
inline constexpr std::uint64_t headers = 0x01;
inline constexpr std::uint64_t settings = 0x04;
inline constexpr std::uint64_t goaway = 0x07;
}  // namespace frame_type

/// HTTP/3 setting identifiers this library sends or looks at.
namespace setting {
inline constexpr std::uint64_t qpack_max_table_capacity = 0x01;
inline constexpr std::uint64_t max_field_section_size = 0x06;
inline constexpr std::uint64_t qpack_blocked_streams = 0x07;
inline constexpr std::uint64_t enable_connect_protocol = 0x08;
inline constexpr std::uint64_t h3_datagram = 0x33;
inline constexpr std::uint64_t enable_webtransport = 0x2b603742;
inline constexpr std::uint64_t webtransport_max_sessions = 0xc671706a;
}  // namespace setting

/// Reads the HTTP/3 frame at the front of `bytes` (its value is the frame's payload): none while
/// it is incomplete; an error when its payload is longer than `max_payload` bytes.
base::Result<std::optional<Tlv>> read_frame(std::span<const std::uint8_t> bytes,
                                            std::uint64_t max_payload);

/// Appends one frame of `type` holding `payload`.
void append_frame(std::vector<std::uint8_t>& out, std::uint64_t type,
                  std::span<const std::uint8_t> payload);

/// Setting identifiers and values in the order they were written.
using Settings = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

/// Decodes a SETTINGS payload; refuses truncated pairs, a repeated identifier and the
/// identifiers HTTP/3 reserves from HTTP/2 (0x02 to 0x05).
base::Result<Settings> decode_settings(std::span<const std::uint8_t> payload);

/// The SETTINGS payload of `settings`.
std::vector<std::uint8_t> encode_settings(const Settings& settings);

/// The value of `id` in `settings`, when present.
std::optional<std::uint64_t> find_setting(const Settings& settings, std::uint64_t id);

}  // namespace webtransport
