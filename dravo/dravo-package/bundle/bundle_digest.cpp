/*
 * Passes hashing and hexadecimal formatting straight to the blake3 library and keeps no state.
 */
#include "dravo/dravo-package/bundle/bundle_digest.h"

namespace dravo::package {

blake3::Digest blake3_digest(std::span<const std::uint8_t> bytes) { return blake3::hash(bytes); }

std::string digest_hex(const blake3::Digest& digest) { return blake3::to_hex(digest); }

}  // namespace dravo::package
