#pragma once
// The few block calls map events make for their player: the items it holds, the event freeze of
// its controller, and an entity's position. A refused call counts as nothing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// The inventory's `count` of the item; 0 when the call fails or answers no integer.
std::int64_t inventory_count(world::World& world, world::ScriptId player, std::string_view item);

/// Freezes (or releases) the player's controller under the owner "event"; the answer is ignored.
void set_event_freeze(world::World& world, world::ScriptId player, bool on);

/// The first field of the entity's `Transform` when it is a Vector3.
std::optional<schema::Vec3> transform_position(const world::World& world, world::ScriptId entity);

}  // namespace morva::kit_rpg
