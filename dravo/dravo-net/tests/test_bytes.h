#pragma once
// Byte helpers for the wire tests: hex text to bytes and back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/hex.h"

namespace dravo::net::testing {

using Bytes = std::vector<std::uint8_t>;

/// The bytes of hex text; spaces are ignored ("05 01 0A").
inline Bytes hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (const char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

/// `bytes` as lower-case hex, for readable failures.
inline std::string hex_of(const Bytes& bytes) { return base::hex_string(bytes); }

/// The bytes of text.
inline Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

/// `a` followed by `b`.
inline Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace dravo::net::testing
