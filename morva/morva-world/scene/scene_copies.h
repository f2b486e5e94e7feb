#pragma once
// Names of scene copies (a scene entity copied for a place, named "{name}#{slot}"): each name
// belongs to one id and each id has one name, so lookups by either side stay consistent.

#include <string>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// Records `name` as the copy name of `id`, dropping the id's old name and the name's old id.
void record_copy_name(World& world, ScriptId id, std::string name);

}  // namespace morva::world::scene
