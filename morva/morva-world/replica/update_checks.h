#pragma once
// The checks a client's mirror world runs on every entity record of a server update before it
// applies any of it: one failure refuses the whole update with one message. They never write.

#include <optional>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// An entity the update creates, with its components.
struct NewEntityRecord {
    ScriptId id = 0;
    std::vector<ComponentValues> components;
};

/// A component change: a written list, or none for a removal.
using ComponentChange = std::pair<KindIndex, std::optional<ValueList>>;

/// An entity the update changes.
struct EntityChangeRecord {
    ScriptId id = 0;
    std::vector<ComponentChange> changes;
};

/// The records with every list completed and fitted; fails with "entity {}: {}".
base::Result<std::vector<NewEntityRecord>> check_new_entities(
    const World& world, const std::vector<NewEntityRecord>& records);

/// The records with every written list completed and fitted; fails with "entity {} does not
/// exist" or "{}: {}" (the entity's label and the failure).
base::Result<std::vector<EntityChangeRecord>> check_entity_changes(
    const World& world, const std::vector<EntityChangeRecord>& records);

}  // namespace morva::world
