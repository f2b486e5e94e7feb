#pragma once
// The vehicles block's one system and its stages, run once a tick before the physics step:
// the autopilot step, idle vehicles and resting, bumps between vehicles, pushing people on
// foot aside, and the tick's interact presses. A mirror world never runs it.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/bumps.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

/// A resting vehicle's snapshot: everything its step could change, compared as one value.
struct VehicleSnapshot {
    std::optional<VehicleTuning> tuning;
    Quat rotation;
    Vec3 position;
    std::string kind;
    std::optional<ScriptId> driver;
    std::optional<ScriptId> owner;
    float speed = 0.0f;
    float boost_left = 0.0f;
    bool locked = false;
    bool lights = false;
    std::optional<float> bump;
    VehicleState state;
};

/// A vehicle that came to rest: its snapshot, the body-index change counter and the tick.
struct Resting {
    VehicleSnapshot snapshot;
    std::uint64_t body_revision = 0;
    std::uint32_t tick = 0;
};

/// The room the system's stages reuse from tick to tick (a world resource): a tick without
/// vehicles, pilots or presses allocates nothing, and one with them grows the lists only until
/// they hold the most the world has had.
struct VehiclesScratch {
    std::vector<ScriptId> vehicles, pilots, pressers, holders;
    std::vector<std::pair<ScriptId, Vec3>> walkers;
    /// The vehicles with a rider, ascending, for the idle step; the seated, ascending, and the
    /// feelers' filter of the autopilot step.
    std::vector<ScriptId> occupied, seated;
    QueryFilter feelers;
    /// The bump step's views and its resolution's lists.
    std::vector<VehicleView> views;
    BumpRoom bumps;
};

/// The world's scratch of the vehicles system, made on first use.
VehiclesScratch& vehicles_scratch(World& world);

/// Whether two snapshots are equal field by field (floats exactly: NaN never equals).
bool same_snapshot(const VehicleSnapshot& a, const VehicleSnapshot& b);

/// The snapshot; none without `Transform`, `VehicleState` and `Vehicle`.
std::optional<VehicleSnapshot> vehicle_snapshot(const World& world, ScriptId vehicle);

/// Drives every vehicle with an autopilot order and no driver by its order.
void autopilot_step(World& world);

/// Steps every vehicle not stepped yet this tick with the neutral control, unless it rests.
void step_idle_vehicles(World& world);
/// As `step_idle_vehicles`, for the vehicles listed (ascending, as `ids_with_vehicle` lists).
void step_idle_vehicles(World& world, std::span<const ScriptId> vehicles);

/// Resolves the bumps between all vehicles and reports crashes above 8 m/s, once per vehicle.
void bump_vehicles(World& world);
/// As `bump_vehicles`, between the vehicles listed (ascending).
void bump_vehicles(World& world, std::span<const ScriptId> vehicles);

/// Moves people on foot out of the way of moving vehicles (unless `collide_players` is
/// `ignore`).
void push_walkers(World& world);
/// As `push_walkers`, out of the way of the vehicles listed (ascending).
void push_walkers(World& world, std::span<const ScriptId> vehicles);

/// Answers the tick's interact presses: out, in, refusals and spawner pads.
void answer_interact_presses(World& world);

/// The whole system: nothing on a mirror world.
void vehicles_system(World& world);

}  // namespace morva::world::vehicle
