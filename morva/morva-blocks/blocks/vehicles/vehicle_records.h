#pragma once
// The vehicles block's records: its components, the rows of its `[[vehicles]]` table and its
// events' payloads, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults. The engine keeps its own typed components of the same kinds (`Vehicle`,
// `VehicleState`, ...); these records are how the block's values read as value lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/vehicle_tuning.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A vehicle's `Vehicle`: its kind, the player in seat 1, its forward speed (m/s, negative in
/// reverse), the seconds of boost left, its owner and its lock and lights.
struct VehicleRecord {
    std::string kind;
    std::optional<ScriptId> driver;
    double speed = 0;
    double boost_left = 0;
    std::optional<ScriptId> owner;
    bool locked = false;
    bool lights = false;
    bool operator==(const VehicleRecord&) const = default;
    static const FieldTable<VehicleRecord>& table();
};

/// A vehicle's `VehicleState`: its velocity (m/s), heading, pitch and roll (rad), boost charge
/// (0 to 1), the seconds it has been stuck and whether it touches ground or water.
struct VehicleStateRecord {
    schema::Vec3 velocity{};
    double heading = 0;
    double pitch = 0;
    double roll = 0;
    double charge = 1;
    double stuck = 0;
    bool grounded = false;
    bool operator==(const VehicleStateRecord&) const = default;
    static const FieldTable<VehicleStateRecord>& table();
};

/// A seated player's `Seat`: the vehicle and the seat's index (1 drives).
struct SeatRecord {
    std::optional<ScriptId> vehicle;
    std::int64_t index = 1;
    bool operator==(const SeatRecord&) const = default;
    static const FieldTable<SeatRecord>& table();
};

/// A pad's `VehicleSpawner`: the kind it spawns and whether only owners of the kind may use it.
struct VehicleSpawnerRecord {
    std::string kind;
    bool owner_only = false;
    bool operator==(const VehicleSpawnerRecord&) const = default;
    static const FieldTable<VehicleSpawnerRecord>& table();
};

/// A player's `Garage`: the vehicle kinds it owns.
struct GarageRecord {
    std::vector<std::string> kinds;
    bool operator==(const GarageRecord&) const = default;
    static const FieldTable<GarageRecord>& table();
};

/// One `[[vehicles]]` row: its id, shown name, kind (0 car, 1 boat), model (the index of kart,
/// car, truck, boat, jetski), seats, the handling numbers `VehicleTuning` holds too, its paint
/// ("#rrggbb" or empty), siren and the stock body it is fitted to.
struct VehicleRow {
    std::string id;
    std::string name;
    std::uint16_t kind = 0;
    std::uint16_t model = 0;
    std::int64_t seats = 1;
    float max_speed = VehicleTuning{}.max_speed;
    float accel = VehicleTuning{}.accel;
    float brake = VehicleTuning{}.brake;
    float turn = VehicleTuning{}.turn;
    float grip = VehicleTuning{}.grip;
    float boost = VehicleTuning{}.boost;
    float mass = VehicleTuning{}.mass;
    std::string color;
    bool siren = false;
    std::string body;
    bool operator==(const VehicleRow&) const = default;
    static const FieldTable<VehicleRow>& table();
};

/// `Entered`: a player took a vehicle's seat.
struct VehicleEntered {
    std::optional<ScriptId> player;
    std::optional<ScriptId> vehicle;
    std::int64_t seat = 1;
    bool operator==(const VehicleEntered&) const = default;
    static const FieldTable<VehicleEntered>& table();
};

/// `Exited`: a player left a vehicle's seat.
struct VehicleExited {
    std::optional<ScriptId> player;
    std::optional<ScriptId> vehicle;
    bool operator==(const VehicleExited&) const = default;
    static const FieldTable<VehicleExited>& table();
};

/// `Crashed`: a vehicle hit a wall (no other) or another vehicle at a speed (m/s).
struct VehicleCrashed {
    std::optional<ScriptId> vehicle;
    std::optional<ScriptId> other;
    double speed = 0;
    bool operator==(const VehicleCrashed&) const = default;
    static const FieldTable<VehicleCrashed>& table();
};

/// `Flipped` and `DriveArrived`: one vehicle.
struct VehicleOnly {
    std::optional<ScriptId> vehicle;
    bool operator==(const VehicleOnly&) const = default;
    static const FieldTable<VehicleOnly>& table();
};

/// `Spawned`: a vehicle came into the world, with its owner.
struct VehicleSpawned {
    std::optional<ScriptId> vehicle;
    std::optional<ScriptId> owner;
    bool operator==(const VehicleSpawned&) const = default;
    static const FieldTable<VehicleSpawned>& table();
};

/// `Refused`: a player was refused a vehicle or pad, and why ("locked", "full", ...).
struct VehicleRefused {
    std::optional<ScriptId> player;
    std::optional<ScriptId> target;
    std::string reason;
    bool operator==(const VehicleRefused&) const = default;
    static const FieldTable<VehicleRefused>& table();
};

}  // namespace morva::blocks
