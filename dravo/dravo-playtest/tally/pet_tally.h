#pragma once
// What the pets block did over a probe run: the egg each player was last offered, what hatched
// from which egg, and how often pets were equipped and levelled; at the end the report's pets
// lines set every egg's hatches beside the odds the game declares for it, so that a kind the
// odds never name, or a named kind that never hatched, shows.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace dravo::playtest {

struct PetTally {
    /// The latest egg offered to each player, one entry per player value.
    std::vector<std::pair<morva::schema::Value, std::string>> eggs_offered;
    /// Egg → kind → hatches.
    std::map<std::string, std::map<std::string, std::uint32_t>> hatches;
    /// Egg → its kinds and chances (percent) as the game declares them; empty for an unknown egg.
    std::map<std::string, std::vector<std::pair<std::string, double>>> egg_odds;
    std::uint32_t equips = 0;
    std::uint32_t level_ups = 0;
};

/// Folds the tick's pets events into the tally; the odds of a newly offered egg are read from
/// the world.
void tally_pet_events(PetTally& tally, const morva::world::World& world,
                      const std::vector<morva::blocks::BlockEvent>& events);

/// The report's pets lines; none when nothing hatched and nothing was equipped.
std::vector<std::string> pet_lines(const PetTally& tally);

}  // namespace dravo::playtest
