#pragma once
// The effect events one client receives in one tick: those addressed to it, sounds within
// hearing range and only the loudest of each sound, capped at `effects_per_client` with
// garnish bursts the first to go.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dravo/dravo-net/messages/snapshot.h"
#include "morva/morva-world/effects/effect_event.h"

namespace morva::effects {

/// The most effect events one client receives per tick.
inline constexpr std::size_t effects_per_client = 32;
/// The most picked effect events kept for one client between two of its snapshots (four ticks
/// at the per-tick cap); past it the oldest go first.
inline constexpr std::size_t held_effects_per_client = 4 * effects_per_client;
/// Sounds farther than this from the viewer are not heard (m).
inline constexpr float hearing_range = 40.0f;

/// Who a selection is made for: the player's script id and the point it hears from (m).
struct EffectViewer {
    std::optional<std::uint32_t> player;
    std::optional<schema::Vec3> position;
};

/// The kept events in log order, and how many qualifying events the cap left out.
struct EffectSelection {
    std::vector<dravo::net::EffectEvent> events;
    std::size_t dropped = 0;
};

/// Whether a particle preset is garnish (sparkle, smoke, dust, swirl, sparks, motes).
bool is_garnish_preset(std::uint8_t preset);

/// The events the viewer receives this tick from the log's entries (in log order).
EffectSelection select_effects_for(std::span<const world::EffectEvent> entries,
                                   const EffectViewer& viewer);

/// Adds a tick's picked events after those a client already waits for (ticks without a snapshot
/// for it), keeping at most `held_effects_per_client`: the oldest go first. The number that
/// went.
std::size_t hold_effects(std::vector<dravo::net::EffectEvent>& held,
                         std::vector<dravo::net::EffectEvent> picked);

}  // namespace morva::effects
