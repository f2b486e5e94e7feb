#pragma once
// The jobs block's context in a world: its settings, the jobs they declare as records, its
// `Job` kind, the handles of its events and of the team and currency functions it calls; built
// once per world when its blocks are set and never changed after.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/jobs/job_records.h"
#include "morva/morva-blocks/blocks/jobs/jobs_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct JobsContext {
    JobsSettings settings;
    /// The declared jobs, in `jobs` order.
    std::vector<JobDef> jobs;
    world::KindIndex job = 0;
    world::EventHandle hired, quit, paid;
    /// None for a block the game leaves out.
    std::optional<world::BlockFunctionHandle> set_team, add_coins;
};

/// The world's jobs context; null when the game does not use the block.
inline const JobsContext* jobs_context(const world::World& world) {
    return world::block_context<JobsContext>(world);
}

/// Builds the context of the world's jobs block.
JobsContext resolve_jobs_context(world::ContextResolver& r);

/// The jobs of the settings, one per `jobs` entry, the other lists read at the same position
/// (an empty team, no cap and no salary where a list is shorter).
std::vector<JobDef> jobs_of(const JobsSettings& settings);

}  // namespace morva::blocks
