#pragma once
// Lookups between parts and their bodies: the entity of a body, the body of a part, and the
// entities whose bodies overlap a part grown by a margin.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// The script id the body index records for the handle, if any.
std::optional<ScriptId> entity_of_body(const World& world, physics::BodyHandle handle);

/// The handle and kind (0 static, 1 kinematic, 2 dynamic) of the entity's part body, if any.
std::optional<std::pair<physics::BodyHandle, std::uint8_t>> part_body_handle(const World& world,
                                                                             ScriptId id);

/// The ids, ascending and once each, of the entities whose bodies overlap the part grown by
/// `margin` (m; negative or NaN counts as 0), never the part itself (`part_overlap_ids`), into
/// `ids` (cleared first); `bodies` is room for the physics query's answer. Both keep their room,
/// so that a caller's steady lookups allocate nothing: there is no form that makes its own lists,
/// since the callers are ticks (zones, checkpoints, plates, droppers) that keep theirs.
void part_overlap_ids_into(const World& world, ScriptId id, float margin,
                           std::vector<ScriptId>& ids, std::vector<physics::BodyHandle>& bodies);

}  // namespace morva::world::scene
