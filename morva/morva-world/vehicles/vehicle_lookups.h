#pragma once
// The small vehicle reads that world, scene and vehicle code share: a kind's `[[vehicles]]`
// row, an entity's kind, a kind's display name, garage ownership, whether a player may use a
// spawner pad, and the (id, body) pairs the stock check reads. None of them changes the world.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using blocks::VehicleDef;

/// The first `[[vehicles]]` row of that id, converted; none without the block, table or row.
std::optional<VehicleDef> vehicle_def(const World& world, std::string_view id);

/// Every `[[vehicles]]` row converted, in row order.
std::vector<VehicleDef> vehicle_defs(const World& world);

/// The entity's vehicles-table id: its `Vehicle`'s kind, else its `VehicleSpawner`'s; none
/// with neither.
std::optional<std::string> vehicle_kind_id(const World& world, ScriptId id);

/// The `name` of the row whose id is `kind` (the id in title case when the row names none);
/// empty without such a row.
std::string vehicle_def_name(const World& world, std::string_view kind);

/// Whether the player's `Garage` lists the kind, byte for byte; false without either.
bool owns_vehicle_kind(const World& world, ScriptId player, std::string_view kind);

/// Whether the player may use the spawner pad: 2 when the entity has no `VehicleSpawner` or
/// its kind has no row, 1 when it is not `owner_only` or the player owns the kind, else 0.
std::uint8_t spawner_use(const World& world, ScriptId player, ScriptId entity);

/// Every seat holder's id under its vehicle's id (ascending, as are the vehicles), for
/// vehicles that still have a `Vehicle`.
std::map<ScriptId, std::vector<ScriptId>> riders_by_vehicle(const World& world);

/// The (id, body) texts of every `[[vehicles]]` row, in row order.
std::vector<std::pair<std::string, std::string>> vehicle_body_refs(
    std::span<const BlockConfig> blocks);

}  // namespace morva::world
