#pragma once
// The validity rules of every kind of effect event: finite positions and numbers, names of at
// most 32 bytes, a beam at most 100 m long, and every number clamped to its kind's range.
// Failures read "an effect's position is not finite", "an effect's {word} is not finite" or
// "a sound name of {n} bytes".

#include <expected>
#include <string>

#include "dravo/dravo-net/messages/snapshot.h"

namespace morva::effects {

/// The longest beam (m): a farther end is pulled onto the line at this distance.
inline constexpr float max_beam_length = 100.0f;
/// The longest custom sound or music name (bytes).
inline constexpr std::size_t max_sound_name = 32;

/// Whether all three coordinates are finite.
bool finite_point(const schema::Vec3& v);

/// The event checked and clamped, or the first rule it breaks.
std::expected<dravo::net::EffectEvent, std::string> check_effect(dravo::net::EffectEvent event);

}  // namespace morva::effects
