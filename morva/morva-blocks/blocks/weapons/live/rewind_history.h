#pragma once
// The weapons block's rewind history: each possible target's position and life over the last
// 12 world states, recorded after physics every tick, and the targets a shooter may hit placed
// where its screen showed them (at most 0.2 s back).

#include <cstdint>
#include <vector>

#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"

namespace morva::blocks::weapons {

/// The samples kept per target.
inline constexpr std::size_t rewind_samples = 12;

/// A target's history, oldest first; kept on the entity only.
struct Rewind {
    std::vector<RewindSample> samples;
    bool operator==(const Rewind&) const = default;
};

/// Records one sample for every rewind candidate (the `rewind` system).
void rewind_step(world::World& world);

/// The tick a shot by the shooter is tested at: its input's view tick held to the window
/// (0.2 s back, up to the state being made), or the present.
std::uint32_t rewind_tick(const world::World& world, ScriptId shooter);

/// `shot_targets` placed at the shooter's rewind tick; the dead of that tick are left out.
std::vector<TargetSample> rewound_targets(world::World& world, ScriptId shooter);
/// The same from a pool read earlier in this step.
std::vector<TargetSample> rewound_targets(const world::World& world, const TargetPool& pool,
                                          ScriptId shooter);

}  // namespace morva::blocks::weapons
