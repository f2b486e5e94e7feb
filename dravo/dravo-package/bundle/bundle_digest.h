#pragma once
// The identity of a bundle: the BLAKE3 digest of its bytes, and its hexadecimal text.

#include <cstdint>
#include <span>
#include <string>

#include "lib/blake3/blake3.h"

namespace dravo::package {

/// The BLAKE3 digest of a bundle's bytes.
blake3::Digest blake3_digest(std::span<const std::uint8_t> bytes);

/// The 64 lower-case hexadecimal digits of a digest (messages show the first 12).
std::string digest_hex(const blake3::Digest& digest);

}  // namespace dravo::package
