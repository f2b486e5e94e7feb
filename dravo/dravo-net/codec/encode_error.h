#pragma once
// The server message encoder's refusals: a message over its kind's size limit, or values, field
// types or documents nested deeper than 32 lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace dravo::net {

/// An encoded message longer than its kind's limit (bytes, whole message).
struct FrameTooLarge {
    std::string tag;
    std::size_t len = 0;
    std::size_t limit = 0;
    bool operator==(const FrameTooLarge&) const = default;
};

/// Nesting deeper than `limit` lists or containers.
struct TooDeep {
    std::uint32_t limit = 32;
    bool operator==(const TooDeep&) const = default;
};

/// Why a server message was not encoded.
using EncodeError = std::variant<FrameTooLarge, TooDeep>;

/// The text form: FrameTooLarge { tag: "Patch", len: 1048577, limit: 1048576 } or
/// TooDeep { limit: 32 }.
std::string encode_error_text(const EncodeError& error);

}  // namespace dravo::net
