#pragma once
// Who is inside each zone: the shared operations on a zone's `Occupants` and its script-visible
// `players`, and the per-tick tracking that turns changes into `Leave` and `Enter` events.

#include <span>
#include <vector>

#include "morva/morva-blocks/blocks/zone/reads/zone_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The zone's occupants where the world holds them (valid until its next `set_occupants`);
/// empty for an id without a live entity or `Occupants`.
std::span<const ScriptId> occupants_of(const world::World& world, ScriptId zone);

/// Replaces the zone's `Occupants` whole (ids ascending, each once), in the room it held;
/// nothing for an id without an entity.
void set_occupants(world::World& world, ScriptId zone, std::span<const ScriptId> ids);

/// Keeps `Zone.players` equal to the ids, writing only when it differs.
void write_zone_players(world::World& world, ScriptId zone, std::span<const ScriptId> ids);

/// One run of the tracking: per zone (ascending ids), the players touching it now (on foot
/// within the margin, or riding a vehicle whose box meets the zone's collider; a zone in a
/// switched-off folder is out of play and touched by nobody) against its occupants, then every
/// `Leave` of this tick and every `Enter`. Its lists are kept between ticks, so a tick in which
/// nobody comes near a zone allocates nothing.
void track_zones(world::World& world);

}  // namespace morva::blocks
