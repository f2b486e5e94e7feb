#pragma once
// The jobs block's operations: the jobs its settings declare, a player's job in their `Job`
// component, hiring (all or nothing: a refused team move leaves the job as it was) and the
// salary paid on every pay tick.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/jobs/job_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The jobs of the block's current settings, in `jobs` order (none without the block).
std::span<const JobDef> job_definitions(const world::World& world);

/// The joined player's job (empty for none); none for an id that is no joined player.
std::optional<std::string> job_of(const world::World& world, ScriptId player);

/// The joined players holding exactly that job, ascending.
std::vector<ScriptId> players_with_job(const world::World& world, std::string_view job);

/// Sets the player's whole `Job`; whether the world took it.
bool set_job(world::World& world, ScriptId player, std::string_view job);

/// Hires the player into the job; whether they hold it now.
bool take_job(world::World& world, ScriptId player, std::string_view job);

/// Releases the player from their job; whether they had one and left it.
bool quit_job(world::World& world, ScriptId player);

/// The block's system: a `Job` for each joined player, salaries on pay ticks.
void jobs_step(world::World& world);

}  // namespace morva::blocks
