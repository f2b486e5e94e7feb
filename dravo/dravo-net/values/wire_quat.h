#pragma once
// Packed rotations: a unit quaternion in 48 bits, the largest component dropped and the other
// three kept as 15-bit numbers scaled by sqrt(2) * 16383, written as 6 bytes, low byte first.

#include <array>
#include <cstdint>

#include "morva/morva-schema/value.h"

namespace dravo::net {

/// The 48-bit packed form of q (or of -q, whichever drops a non-negative component). Never
/// fails: a NaN kept component is stored as 0, an infinite one clamped.
std::uint64_t pack_rotation(float x, float y, float z, float w);

/// The unit quaternion of the low 48 bits of `bits`.
morva::schema::Quat unpack_rotation(std::uint64_t bits);

/// The 6 wire bytes of a packed rotation, least significant first.
std::array<std::uint8_t, 6> rotation_bytes(std::uint64_t bits);

/// The 48-bit number of 6 wire bytes.
std::uint64_t rotation_bits(const std::array<std::uint8_t, 6>& bytes);

}  // namespace dravo::net
