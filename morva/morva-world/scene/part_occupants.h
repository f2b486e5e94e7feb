#pragma once
// Which joined players are inside each of a list of parts (zones, checkpoints): their
// character bodies touch the part grown by a margin, or they ride a vehicle whose box grown by
// the margin touches the part's body. Players' boxes and vehicles' reaches are gathered once per
// call, and the exact overlap queries run only for parts that something comes near.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// A vehicle that carries riders, as far as a part test needs it.
struct VehicleReach {
    ScriptId vehicle = 0;
    /// The centre of its box grown by the margin (m).
    schema::Vec3 centre;
    /// The bounding radius of that box (m).
    float radius = 0.0f;
    /// The riders, ascending: a run of the room's `riders`.
    std::size_t first = 0;
    std::size_t count = 0;
};

/// The room `part_occupants_into` works in, which its caller keeps between calls: the players'
/// characters and boxes, the seat holders by vehicle, the riders of the vehicles with a box and
/// their reaches, and the room of a part's overlap query (the ids it finds and the bodies the
/// physics world answers).
struct PartOccupantsRoom {
    std::vector<ScriptId> characters;
    std::vector<physics::Bounds> player_boxes;
    std::vector<std::pair<ScriptId, ScriptId>> seated;
    std::vector<ScriptId> riders;
    std::vector<VehicleReach> reaches;
    std::vector<ScriptId> overlaps;
    std::vector<physics::BodyHandle> bodies;
};

/// For each part id in order, the ids of the joined players inside it, ascending and once each
/// (`part_occupants`): the players whose character bodies overlap the part, and the riders of
/// every vehicle whose box overlaps the part's body; an empty list for an id that is no part. A
/// negative or NaN margin (m) counts as 0. Written into `out` (one list per id, each list keeping
/// its room), in the caller's room: a call allocates nothing once the room has grown to the
/// world, players standing in the parts and riding vehicles included. There is no form that
/// makes its own lists: the callers are the zone and respawn ticks, which keep theirs.
void part_occupants_into(const World& world, std::span<const ScriptId> ids, float margin,
                         PartOccupantsRoom& room, std::vector<std::vector<ScriptId>>& out);

}  // namespace morva::world::scene
