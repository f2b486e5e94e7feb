#pragma once
// The rpg kit's own small hooks: whether coins may be traded, which map copy a world position
// lies on, and whether fill bots may join (only when players start on a hub).

#include <optional>

#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-schema/value.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// True in a game without the rpg block; else its `gold_tradeable` setting.
bool coins_tradeable(const world::World& world);

/// The first loaded map whose area holds the position: its id, the private copy the position
/// lies on (copies stacked along z, h + 64 m apart) and whether the map is private; none off
/// every map.
std::optional<blocks::KitPlace> rpg_place_at(const world::World& world, schema::Vec3 position);

/// True without maps; else whether the start map exists and is a hub.
bool fill_bots_allowed(const world::World& world);

}  // namespace morva::kit_rpg
