#pragma once
// `World.system`: functions that the host calls once per tick for every entity holding a set
// of components, each call in a coroutine of its own under its script's budget, never yielding.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-script/host/host.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

struct lua_State;

namespace morva::world {
struct World;
}

namespace dravo::script {

/// A copy of one component kind as a system run reads it.
struct SystemDescriptor {
    std::string name;
    std::vector<morva::schema::FieldDef> fields;
    bool replicated = false;
};

/// What one run of one system works on: its kinds' descriptors in the entry's order and the
/// ids of the live entities that hold every kind, ascending.
struct SystemQuery {
    std::vector<SystemDescriptor> descriptors;
    std::vector<morva::world::ScriptId> ids;
};

/// The descriptors of `entry`'s kinds, copied from the world's registry, and the entities that
/// hold all of them.
SystemQuery system_query(const SystemEntry& entry, const morva::world::World& world);

/// The values one call of a system reads, one list per kind in the entry's order: where the
/// world keeps a kind's values they are read in place (valid until the world next changes),
/// else from a copy in `spares`.
struct SystemArgs {
    std::vector<const morva::schema::ValueList*> values;
    std::vector<std::optional<morva::schema::ValueList>> spares;
};

/// Fills `into` with the entity's whole value of each kind; false as soon as it lacks one (or
/// is gone). One `SystemArgs` serves every call of a run.
bool system_args(std::span<const std::uint16_t> kinds, morva::world::ScriptId id,
                 const morva::world::World& world, SystemArgs& into);

/// Adds `system` to the global `World` table (made when absent), on the unsealed globals.
/// Raises Luau errors (call it protected).
void register_world_system(lua_State* lua, std::shared_ptr<ScriptState> state);

/// The per-tick callback run inside `with_world_scope`: the task phase, then every system over
/// its entities in registration order.
void run_tasks_and_systems(ScriptHost& host);

}  // namespace dravo::script
