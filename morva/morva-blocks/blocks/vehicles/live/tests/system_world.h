#pragma once
// A vehicles world stepped as the world step does for vehicles: the vehicles system, then the
// physics step, the moved boxes and the tick count; the vehicles block's events of each tick
// are kept in order.

#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::world::vehicle::testing {

struct SystemWorld : VehicleWorld {
    using VehicleWorld::VehicleWorld;

    /// "Event(first payload id)" texts of every vehicles event, in order.
    std::vector<std::string> log;

    /// Queues an interact press of the player for the next tick.
    void press(ScriptId player) {
        emit_world_event(world, EventHandle{action_events, interact_press},
                         {Value::entity(player)});
    }
    /// One tick of the vehicles system and the physics step.
    void tick() {
        vehicles_system(world);
        for (const auto& e : world.events) {
            if (!is_vehicles_event(e)) continue;
            const schema::EntityRef* first =
                e.payload.empty() ? nullptr : e.payload.front().as_entity();
            log.push_back(std::string(event_names(world, e).event) + "(" +
                          (first && first->id ? std::to_string(*first->id) : std::string("-")) +
                          ")");
        }
        world.events.clear();
        snapshot_kinematic_poses(world);
        world.physics->step_physics(1.0f / static_cast<float>(world.tick_hz));
        world.moved_boxes = std::exchange(world.pending_moved_boxes, {});
        ++world.tick;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    std::size_t count(const std::string& text) const {
        return static_cast<std::size_t>(std::ranges::count(log, text));
    }
};

/// "Event(id)" as the log writes it.
inline std::string ev(const char* event, ScriptId id) {
    return std::string(event) + "(" + std::to_string(id) + ")";
}

}  // namespace morva::world::vehicle::testing
