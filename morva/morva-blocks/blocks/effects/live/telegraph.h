#pragma once
// Telegraphs: ground disc markers that fill over their seconds to warn where a blow lands.
// A marker is an entity with a `Transform` and a `Telegraph`; at most 64 stand at once, and the
// "telegraphs" system removes each one 0.35 s after it has filled.

#include <span>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The most telegraph markers standing at once.
inline constexpr std::size_t max_telegraphs = 64;
/// How long a filled marker stays for its flash (s).
inline constexpr double telegraph_linger = 0.35;

/// `telegraph` (position, radius, seconds, color) → the marker, or none past the limit.
BlockCallResult telegraph_call(world::World& world, std::span<const Value> arguments);

/// Destroys the markers that filled at least `telegraph_linger` ago.
void telegraph_system(world::World& world);

}  // namespace morva::blocks
