#pragma once
// Capsules on the stream of a WebTransport session request (carried in HTTP/3 DATA frames):
// type, length, value. The close capsule carries an error code and a reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/base/error.h"
#include "lib/webtransport/varint.h"

namespace webtransport {

/// Capsule types this library understands.
namespace capsule_type {
inline constexpr std::uint64_t close_session = 0x2843;
inline constexpr std::uint64_t drain_session = 0x78ae;
}  // namespace capsule_type

/// Reads the capsule at the front of `bytes`: none while incomplete; an error when its declared
/// value is longer than `max_value` bytes.
base::Result<std::optional<Tlv>> read_capsule(std::span<const std::uint8_t> bytes,
                                              std::uint64_t max_value);

/// What a close capsule says.
struct SessionClose {
    std::uint32_t code = 0;
    std::string reason;
};

/// Decodes the value of a close capsule: a 32-bit error code and at most 1024 bytes of UTF-8.
base::Result<SessionClose> decode_session_close(std::span<const std::uint8_t> value);

/// Appends a close capsule with `code` and `reason` (cut to 1024 bytes at a character edge).
void append_session_close(std::vector<std::uint8_t>& out, const SessionClose& close);

}  // namespace webtransport
