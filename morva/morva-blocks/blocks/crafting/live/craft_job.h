#pragma once
// A timed craft kept in the player's loaded save while it runs, so that its inputs, taken at
// the start, are never lost: a leave, a stopped server or a crash leaves the job in the save,
// and it resumes after the player's next load. The keys are "craft.recipe" (text),
// "craft.owed" (output items still owed) and "craft.left" (seconds still to run); they are
// cleared when the job has delivered everything. Without the save block nothing is kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A kept job as read back.
struct KeptCraft {
    std::string recipe;
    std::int64_t owed = 0;
    double left = 0;
};

/// Keeps the job in the player's save (nothing when the player is not loaded).
void keep_craft_job(world::World& world, ScriptId player, std::string_view recipe,
                    std::int64_t owed, double left);

/// Clears the kept job.
void drop_craft_job(world::World& world, ScriptId player);

/// The job kept in the player's save; none without one (or with a recipe that is no text).
std::optional<KeptCraft> kept_craft_job(const world::World& world, ScriptId player);

}  // namespace morva::blocks
