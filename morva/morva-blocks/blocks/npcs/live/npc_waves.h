#pragma once
// Waves and spawners: the `spawners` system keeps each enabled `Spawner` part's small
// population coming at its period; the `waves` system feeds the running wave's queue into the
// world at `wave_rate`, counts what is left and clears the wave when nothing is queued or alive.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"
#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The wave entity: the lowest id holding `Wave`.
std::optional<ScriptId> wave_entity(const world::World& world);

/// The wave entity's `number` (0 when it reads none).
std::int64_t wave_number(const world::World& world, ScriptId wave);

/// The living NPCs (state not dead) of wave `number`; 0 for number 0.
std::int64_t wave_alive_count(const world::World& world, std::int64_t number);

/// A random standable point within `radius` of the entity (on top of its part), drawn uniformly
/// over the disc; the drawn point itself when no floor lies within 2 m of it.
schema::Vec3 wave_spawn_point(world::World& world, ScriptId entity, float radius);

/// The `spawners` system.
void run_spawners(world::World& world);

/// The `waves` system.
void run_waves(world::World& world);

}  // namespace morva::blocks
