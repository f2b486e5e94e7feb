#pragma once
// The effect events one client receives in one tick: those addressed to it, sounds within
// hearing range and only the loudest of each sound, capped at `effects_per_client` with
// garnish bursts the first to go.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dravo/dravo-net/snapshot.h"
#include "morva/morva-world/effects/effect_event.h"

namespace morva::effects {

/// The most effect events one client receives per tick.
inline constexpr std::size_t effects_per_client = 32;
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

}  // namespace morva::effects
