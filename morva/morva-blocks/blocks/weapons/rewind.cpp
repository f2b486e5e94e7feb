/*
 * Places each candidate at its current position first, then lets the history sample of the viewed
 * tick move it or drop it. World access goes through the lookups passed in.
 */
#include "morva/morva-blocks/blocks/weapons/rewind.h"

namespace morva::blocks {

std::vector<RewoundTarget> rewound_targets(std::span<const ScriptId> candidates,
                                           std::uint32_t view_tick, const RewindLookups& lookups) {
    std::vector<RewoundTarget> targets;
    for (const ScriptId id : candidates) {
        const std::optional<schema::Vec3> now = lookups.position(id);
        if (!now) continue;
        RewoundTarget target{id, {now->x, now->y, now->z}, 1};
        bool absent = false;
        for (const RewindSample& sample : lookups.history(id)) {
            // Only an exact tick counts, with no blending: for view tick 120, samples at 119 and
            // 121 leave the target at its current position.
            if (sample.tick != view_tick) continue;
            const auto presence = static_cast<RewindPresence>(sample.presence);
            absent = presence == RewindPresence::absent;
            if (presence != RewindPresence::current) target.position = sample.position;
            break;
        }
        if (absent) continue;
        target.size = lookups.size_factor(id);
        targets.push_back(target);
    }
    return targets;
}

}  // namespace morva::blocks
