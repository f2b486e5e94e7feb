/*
 * Answers vehicle questions by joining two sources: live entities with their components in the
 * store, and the vehicle rows of the game's blocks. A kind's id text links the two, so a component
 * may name a kind that has no row. Definitions are handed out by value, and nothing is cached
 * here.
 */
#include "morva/morva-world/vehicles/vehicle_lookups.h"

#include <algorithm>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world {

std::map<ScriptId, std::vector<ScriptId>> riders_by_vehicle(const World& world) {
    std::map<ScriptId, std::vector<ScriptId>> out;
    for (ScriptId id : ids_with_seat(world)) {
        const auto rider = entity_by_id(world, id);
        const Seat* seat = rider ? world.store.get<Seat>(*rider) : nullptr;
        const auto vehicle = seat ? entity_by_id(world, seat->vehicle) : std::nullopt;
        // A seat can name a vehicle that is gone or an entity without `Vehicle`; such riders are
        // dropped. The map entry is made only after this test, so no vehicle is listed with an
        // empty rider list.
        if (vehicle && world.store.get<Vehicle>(*vehicle)) out[seat->vehicle].push_back(id);
    }
    return out;
}

std::optional<VehicleDef> vehicle_def(const World& world, std::string_view id) {
    return blocks::find_vehicle_def(world.blocks, id);
}

std::vector<VehicleDef> vehicle_defs(const World& world) {
    std::vector<VehicleDef> out;
    for (const ValueList& row : blocks::vehicle_rows(world.blocks)) {
        out.push_back(blocks::vehicle_def_from_row(row));
    }
    return out;
}

std::optional<std::string> vehicle_kind_id(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    if (const Vehicle* v = world.store.get<Vehicle>(*entity)) return v->kind;
    if (const VehicleSpawner* s = world.store.get<VehicleSpawner>(*entity)) return s->kind;
    return std::nullopt;
}

std::string vehicle_def_name(const World& world, std::string_view kind) {
    auto def = vehicle_def(world, kind);
    return def ? def->name : std::string();
}

bool owns_vehicle_kind(const World& world, ScriptId player, std::string_view kind) {
    auto entity = entity_by_id(world, player);
    const Garage* garage = entity ? world.store.get<Garage>(*entity) : nullptr;
    return garage && std::ranges::find(garage->kinds, kind) != garage->kinds.end();
}

std::uint8_t spawner_use(const World& world, ScriptId player, ScriptId entity) {
    auto e = entity_by_id(world, entity);
    const VehicleSpawner* spawner = e ? world.store.get<VehicleSpawner>(*e) : nullptr;
    // Tested before ownership: a pad whose kind has no row gives 2 even to a player whose garage
    // lists that kind.
    if (!spawner || !vehicle_def(world, spawner->kind)) return 2;
    // An open pad gives 1 without looking the player up, so the player id need not be live.
    if (!spawner->owner_only || owns_vehicle_kind(world, player, spawner->kind)) return 1;
    return 0;
}

// Takes the block list rather than a world, so it can run before a world exists.
std::vector<std::pair<std::string, std::string>> vehicle_body_refs(
    std::span<const BlockConfig> blocks) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ValueList& row : blocks::vehicle_rows(blocks)) {
        VehicleDef def = blocks::vehicle_def_from_row(row);
        out.emplace_back(std::move(def.id), std::move(def.body));
    }
    return out;
}

}  // namespace morva::world
