#pragma once
// Which joined players are inside each of a list of parts (zones, checkpoints): their
// character bodies touch the part grown by a margin. Players' boxes are gathered once per call,
// and the exact overlap query runs only for parts that some player comes near.

#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// For each part id in order, the ids of the joined players inside it, ascending and once each;
/// an empty list for an id that is no part. A negative or NaN margin (m) counts as 0.
std::vector<std::vector<ScriptId>> part_occupants(const World& world,
                                                  const std::vector<ScriptId>& ids, float margin);

}  // namespace morva::world::scene
