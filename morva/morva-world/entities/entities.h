#pragma once
// Component access by kind index. Engine kinds live in typed components and are reached through
// their kind operations; every other kind (block and script kinds) lives in its own pool of the
// store (`KindPools`), read and written in place, whose holders queries intersect.

#include <optional>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// A copy of the entity's values of the kind; none for an unknown kind, id or absent component.
std::optional<ValueList> get_component(const World& world, ScriptId id, KindIndex kind);

/// The entity's values of a kind without operations, read in place (no copy); null for an
/// engine kind, an unknown kind or id, or an absent component. Valid until the next change of
/// the kind's holders.
const ValueList* component_values(const World& world, ScriptId id, KindIndex kind);

/// The entity's values of the kind: read in place for a kind without operations, else a copy
/// kept in `spare`; null without the component. Valid as `component_values` and `spare` are.
const ValueList* component_values_or_copy(const World& world, ScriptId id, KindIndex kind,
                                          std::optional<ValueList>& spare);

/// Write access in place to the entity's values of a kind without operations, stamped changed;
/// null as for `component_values`. Values written must fit the kind's fields.
ValueList* component_values_mut(World& world, ScriptId id, KindIndex kind);

/// Whether the entity holds the kind.
bool has_component(const World& world, ScriptId id, KindIndex kind);

/// Writes the kind's values on the entity (an unknown id or kind changes nothing). Values are
/// not checked against the fields: callers with outside values fit them first.
void set_component(World& world, ScriptId id, KindIndex kind, ValueList values);

/// Removes the kind from the entity (an unknown id or kind changes nothing).
void remove_component(World& world, ScriptId id, KindIndex kind);

/// Takes one id out of the kind's holders (for a kind without operations, the same as removing
/// the component).
void remove_holder(World& world, ScriptId id, KindIndex kind);

/// The ids of the entities that hold every listed kind, ascending. An empty list gives every
/// live id; a kind index past the registry makes a non-empty list's answer empty.
std::vector<ScriptId> query_ids(const World& world, std::span<const KindIndex> kinds);

/// The same into `out` (emptied first), which keeps its room: a list reused for each query of
/// holders of kinds without operations allocates nothing once it has held the answer.
void query_ids_into(const World& world, std::span<const KindIndex> kinds,
                    std::vector<ScriptId>& out);

}  // namespace morva::world
