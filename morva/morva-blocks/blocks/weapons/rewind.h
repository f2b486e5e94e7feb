#pragma once
// The weapons block's lag compensation: where each possible target stood at the tick the
// shooter's screen showed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Whether a target was there when a rewind sample was taken.
enum class RewindPresence : std::uint8_t {
    absent = 0,
    /// Present at the sample's position.
    recorded = 1,
    /// Present where it stands now.
    current = 2,
};

/// One tick of a target's rewind history.
struct RewindSample {
    /// The world tick the sample describes.
    std::uint32_t tick = 0;
    /// Position then (m).
    std::array<float, 3> position{0, 0, 0};
    /// A `RewindPresence` value; an unknown one counts as `recorded`.
    std::uint8_t presence = 1;
};

/// A target placed where it stood at the view tick.
struct RewoundTarget {
    ScriptId id = 0;
    /// Position at the view tick (m).
    std::array<float, 3> position{0, 0, 0};
    /// Hit-box scale.
    float size = 1;
    bool operator==(const RewoundTarget&) const = default;
};

/// What the rewind asks of the world about one target.
struct RewindLookups {
    /// The target's `Transform` position now; none without one.
    std::function<std::optional<schema::Vec3>(ScriptId)> position;
    /// The target's history, oldest first; empty when it has none or is gone.
    std::function<std::span<const RewindSample>(ScriptId)> history;
    /// An NPC kind's `scale` or the player's own size factor.
    std::function<float(ScriptId)> size_factor;
};

/// One target per candidate that was there at `view_tick`, in candidate order: a candidate
/// without a position now is left out, as is one whose sample of that tick says it was absent;
/// a sample that says it stood where it is now, or no sample of that tick, places it where it
/// is now.
std::vector<RewoundTarget> rewound_targets(std::span<const ScriptId> candidates,
                                           std::uint32_t view_tick, const RewindLookups& lookups);

}  // namespace morva::blocks
