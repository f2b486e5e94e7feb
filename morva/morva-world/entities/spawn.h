#pragma once
// Creating an entity together with its components, all or nothing: the live-entity cap, every
// component checked and completed against the registry, and (for world edits) the per-tick
// spawn cap come before the entity exists. A new entity gets its place when the world has
// bases.

#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Live entities a world holds at most.
inline constexpr std::size_t live_entity_limit = 4096;
/// Spawns through world edits per tick at most.
inline constexpr std::uint32_t spawns_per_tick_limit = 256;

/// One component to write: its kind and its values in field order.
using ComponentValues = std::pair<KindIndex, ValueList>;

/// The values completed with the missing fields' defaults and fitted to each field; fails
/// with "unknown component id {}", "{} has {} fields, got {} values" or "{}.{}: {}".
base::Result<ValueList> check_component_values(const World& world, KindIndex kind,
                                               ValueList values);

/// Spawns an entity with the components (a kind given twice keeps its last values); with
/// `per_tick_limit` the spawn counts against the tick's allowance. Gives the new id.
base::Result<ScriptId> spawn_with_components(World& world, std::vector<ComponentValues> components,
                                             bool per_tick_limit);

/// `spawn_with_components` outside the per-tick allowance.
base::Result<ScriptId> spawn_entity(World& world, std::vector<ComponentValues> components);

/// The position of the entity's `Transform`; none without one.
std::optional<schema::Vec3> position_of(const World& world, ScriptId id);

}  // namespace morva::world
