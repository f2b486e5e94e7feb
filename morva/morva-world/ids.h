#pragma once
// The numbers by which the world names entities and component kinds outside its entity store.

#include <cstdint>

#include "morva/morva-blocks/descriptor.h"

namespace morva::world {

/// The number by which scenes, scripts, saves, the studio and the wire name an entity.
using ScriptId = blocks::ScriptId;

/// A component kind's position in the registry.
using KindIndex = std::uint16_t;

}  // namespace morva::world
