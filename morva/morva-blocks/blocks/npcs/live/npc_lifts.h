#pragma once
// Lift cars for NPCs: the `Cars` resource keeps each car's home height (fixed the first time
// anything asks) and whether it moved in the last pass; the lift pass moves each car one tick
// toward the stop its NPC riders need (hold, then destination, then the nearest call); and the
// status a ride reads each tick. Only NPCs call cars.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One car's entry: its home height (m) and whether the last pass moved it.
struct CarEntry {
    float home = 0;
    bool moving = false;
};

/// The lift cars NPCs have used, by entity id.
struct Cars {
    std::map<ScriptId, CarEntry> cars;
};

/// Where a car stands: at a stop (and which), its centre x and z and its top (m).
struct LiftStatus {
    bool at_stop = false;
    std::uint32_t stop = 0;
    float x = 0;
    float z = 0;
    float top = 0;
};

/// The car's entry, made at its current height the first time; none without a position.
std::optional<CarEntry> lift_car(world::World& world, ScriptId car);

/// The car's stop heights above home, in order (the `Float` items of `stops`).
std::vector<float> lift_stops(const world::World& world, ScriptId car);
/// The same, into `stops` (cleared first, its room kept).
void lift_stops_into(const world::World& world, ScriptId car, std::vector<float>& stops);

/// The car's status; none without a position or a box.
std::optional<LiftStatus> lift_car_status(world::World& world, ScriptId car);

/// The lift pass of the brains tick over its NPCs.
void move_lift_cars(world::World& world, const std::vector<ScriptId>& npcs);

}  // namespace morva::blocks
