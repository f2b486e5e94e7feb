#pragma once
// Components that scripts define at run time ("script kinds"): defining one, confirming an
// identical earlier definition, or (for a reload) taking a new schema in place. A definition
// also takes over the scene's waiting writes that name the component.

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// A kind index and whether an existing kind took a new schema.
struct DefinedKind {
    KindIndex index = 0;
    bool changed = false;
};

/// Defines a script kind or confirms an identical one. Fails with "component {} is defined by
/// block {}", "component {} is already defined with a different schema", "cannot define {}:
/// at most {} script components" or the registry's own refusal; a failure changes nothing.
base::Result<KindIndex> define_component(World& world, ComponentDef def);

/// Like `define_component`, but a script kind with another schema takes the new one in place
/// and every holder is reset to the new defaults (changed is then true).
base::Result<DefinedKind> define_component_values(World& world, ComponentDef def);

}  // namespace morva::world
