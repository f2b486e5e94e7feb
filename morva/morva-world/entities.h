#pragma once
// Component access by kind index. Engine kinds live in typed components and are reached through
// their kind operations; every other kind (block and script kinds) lives in the entity's `Bag`,
// with the `Holders` resource listing each kind's holders so queries never scan all entities.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// An entity's values of kinds without operations: kind index to the values in field order.
struct Bag {
    std::map<KindIndex, ValueList> kinds;
};

/// Per kind without operations, the script ids of the entities whose `Bag` holds it.
struct Holders {
    std::map<KindIndex, std::set<ScriptId>> kinds;
};

/// A copy of the entity's values of the kind; none for an unknown kind, id or absent component.
std::optional<ValueList> get_component(const World& world, ScriptId id, KindIndex kind);

/// Whether the entity holds the kind.
bool has_component(const World& world, ScriptId id, KindIndex kind);

/// Writes the kind's values on the entity (an unknown id or kind changes nothing). Values are
/// not checked against the fields: callers with outside values fit them first.
void set_component(World& world, ScriptId id, KindIndex kind, ValueList values);

/// Removes the kind from the entity (an unknown id or kind changes nothing).
void remove_component(World& world, ScriptId id, KindIndex kind);

/// Takes one id out of the kind's `Holders` set.
void remove_holder(World& world, ScriptId id, KindIndex kind);

/// The ids of the entities that hold every listed kind, ascending. An empty list gives every
/// live id; a kind index past the registry makes a non-empty list's answer empty.
std::vector<ScriptId> query_ids(const World& world, std::span<const KindIndex> kinds);

}  // namespace morva::world
