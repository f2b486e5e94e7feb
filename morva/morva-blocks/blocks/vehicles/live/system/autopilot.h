#pragma once
// Autopilot orders: the `Autopilot` component a vehicle nobody drives carries to follow a route
// or chase an entity, and how an order is given, replaced and taken away. The autopilot step
// of the vehicles block system steers by it once a tick.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

using schema::Vec3;

/// Drive through the points in order.
struct RouteOrder {
    std::vector<Vec3> points;
    /// Index of the point being driven to.
    std::uint32_t next = 0;
    /// Back to the first point after the last.
    bool loop = false;
};

/// Follow an entity (or the vehicle it sits in).
struct ChaseOrder {
    ScriptId target = 0;
    /// Where the followed entity was on the previous step.
    std::optional<Vec3> last;
    /// Within `arrive` of the target since it last came close.
    bool caught = false;
};

/// What an autopilot drives to.
using AutopilotOrder = std::variant<RouteOrder, ChaseOrder>;

/// A vehicle's autopilot order with its options and the step's working values.
struct Autopilot {
    AutopilotOrder order;
    /// Top speed to drive at (m/s).
    float speed = 24.0f;
    /// Horizontal distance from a point that counts as reaching it (m).
    float arrive = 5.0f;
    /// A chase aims this many seconds ahead along the target's motion.
    float lead = 0.0f;
    /// A chase aims this many metres to the target's right (negative: left).
    float offset = 0.0f;
    /// Seconds pushed without moving.
    float stuck = 0.0f;
    /// Seconds of backing out left.
    float backing = 0.0f;
};

/// The options of an order, already defaulted and held to their limits.
struct AutopilotOptions {
    float speed = 24.0f;
    float arrive = 5.0f;
    float lead = 0.0f;
    float offset = 0.0f;
};

/// Gives the vehicle the order, replacing any it had; nothing for an unknown id.
void set_autopilot_order(World& world, ScriptId vehicle, AutopilotOrder order,
                         AutopilotOptions options);

/// Removes the vehicle's order; whether it had one.
bool stop_autopilot(World& world, ScriptId vehicle);

/// The order's speed: the request held to 0.5 .. the vehicle's `max_speed` (24 without
/// tuning), or `max_speed` without a request.
float autopilot_speed(const World& world, ScriptId vehicle, std::optional<float> requested);

/// An optional number argument (a list of none or one value): an integer, or a finite float,
/// as f32; anything else is absent.
std::optional<float> optional_number(std::span<const Value> args, std::size_t position);

/// A route order from a script's points (finite `Vector3`s kept, the rest skipped; none left
/// makes no order), loop list, speed and arrive (5 by default, held to 0.5..50).
void order_route(World& world, ScriptId vehicle, const Value& points, const Value& loop,
                 std::optional<float> speed, std::optional<float> arrive);

/// A chase order of the target with speed, lead (0..5), offset (−20..20) and arrive (4 by
/// default, 0.5..50).
void order_chase(World& world, ScriptId vehicle, ScriptId target, std::optional<float> speed,
                 std::optional<float> lead, std::optional<float> offset,
                 std::optional<float> arrive);

/// Raised to `low` first, then lowered to `high`.
float hold_to(float value, float low, float high);

}  // namespace morva::world::vehicle
