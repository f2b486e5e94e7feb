/*
 * Turns script arguments into an `Autopilot` component and takes it away again. `order_route` and
 * `order_chase` limit their arguments, get the speed from `autopilot_speed` and hand the finished
 * order to `set_autopilot_order`, which writes it to the store. An order that cannot be built
 * leaves the vehicle's present order as it was.
 */
#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

// The upper limit wins when the limits cross: `hold_to(10, 0.5, 0.3)` gives 0.3.
float hold_to(float value, float low, float high) { return std::min(std::max(value, low), high); }

void set_autopilot_order(World& world, ScriptId vehicle, AutopilotOrder order,
                         AutopilotOptions options) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    // Starts from a fresh component, so `stuck` and `backing` are zero and a new order never
    // inherits a reverse begun under the old one.
    Autopilot pilot;
    pilot.order = std::move(order);
    pilot.speed = options.speed;
    pilot.arrive = options.arrive;
    pilot.lead = options.lead;
    pilot.offset = options.offset;
    world.store.insert(*entity, std::move(pilot));
}

bool stop_autopilot(World& world, ScriptId vehicle) {
    auto entity = entity_by_id(world, vehicle);
    return entity && world.store.remove<Autopilot>(*entity);
}

float autopilot_speed(const World& world, ScriptId vehicle, std::optional<float> requested) {
    const VehicleTuning* tuning = component_of<VehicleTuning>(world, vehicle);
    const float max_speed = tuning ? tuning->max_speed : 24.0f;
    // With a `max_speed` of 24, a request of 100 gives 24 and one of 0.1 gives 0.5.
    return requested ? hold_to(*requested, 0.5f, max_speed) : max_speed;
}

std::optional<float> optional_number(std::span<const Value> args, std::size_t position) {
    if (position >= args.size()) return std::nullopt;
    const ValueList* list = args[position].as_list();
    if (!list || list->empty()) return std::nullopt;
    const Value& v = list->front();
    if (const std::int64_t* i = v.as_int()) return static_cast<float>(*i);
    if (const double* d = v.as_float(); d && std::isfinite(*d)) {
        // A finite double such as 1e300 does not fit a float, so the value is tested again after
        // narrowing.
        const float f = static_cast<float>(*d);
        if (std::isfinite(f)) return f;
    }
    return std::nullopt;
}

void order_route(World& world, ScriptId vehicle, const Value& points, const Value& loop,
                 std::optional<float> speed, std::optional<float> arrive) {
    RouteOrder route;
    if (const ValueList* list = points.as_list()) {
        for (const Value& v : *list) {
            const Vec3* p = v.as_vec3();
            if (p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)) {
                route.points.push_back(*p);
            }
        }
    }
    // Returns before anything is written, so a list without usable points keeps the earlier order
    // running.
    if (route.points.empty()) return;
    // An empty list, or a first element that is not a boolean, leaves `loop` false.
    if (const ValueList* list = loop.as_list(); list && !list->empty() && list->front().as_bool()) {
        route.loop = *list->front().as_bool();
    }
    AutopilotOptions options;
    options.speed = autopilot_speed(world, vehicle, speed);
    options.arrive = arrive ? hold_to(*arrive, 0.5f, 50.0f) : 5.0f;
    set_autopilot_order(world, vehicle, std::move(route), options);
}

void order_chase(World& world, ScriptId vehicle, ScriptId target, std::optional<float> speed,
                 std::optional<float> lead, std::optional<float> offset,
                 std::optional<float> arrive) {
    AutopilotOptions options;
    options.speed = autopilot_speed(world, vehicle, speed);
    options.lead = lead ? hold_to(*lead, 0.0f, 5.0f) : 0.0f;
    options.offset = offset ? hold_to(*offset, -20.0f, 20.0f) : 0.0f;
    options.arrive = arrive ? hold_to(*arrive, 0.5f, 50.0f) : 4.0f;
    // Without a `last` position the first step takes the target as standing still, so `lead` has
    // no effect until the second.
    set_autopilot_order(world, vehicle, ChaseOrder{target, std::nullopt, false}, options);
}

}  // namespace morva::world::vehicle
