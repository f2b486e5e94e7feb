/*
 * Turns vehicle components into value lists and back, with one writer and one reader for each
 * component. The lists carry values without field names, so a writer's order is the layout its
 * reader depends on, and the two have to change together. Readers report no errors: where a value
 * is missing they put a fallback, so even an empty list yields a whole component.
 */
#include "morva/morva-world/vehicles/vehicle_values.h"

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

using schema::Value;
namespace r = read;
using blocks::GarageRecord;
using blocks::SeatRecord;
using blocks::VehicleRecord;
using blocks::VehicleSpawnerRecord;
using blocks::VehicleStateRecord;

ValueList vehicle_values(const Vehicle& c) {
    return {Value::string(c.kind),       Value::entity(c.driver), Value::number(c.speed),
            Value::number(c.boost_left), Value::entity(c.owner),  Value::boolean(c.locked),
            Value::boolean(c.lights)};
}

ValueList vehicle_state_values(const VehicleState& c) {
    return {Value::vec3(c.velocity),   Value::number(c.heading), Value::number(c.pitch),
            Value::number(c.roll),     Value::number(c.charge),  Value::number(c.stuck),
            Value::boolean(c.grounded)};
}

ValueList vehicle_tuning_values(const VehicleTuning& c) {
    return {Value::number(c.max_speed), Value::number(c.accel), Value::number(c.brake),
            Value::number(c.turn),      Value::number(c.grip),  Value::number(c.boost),
            Value::number(c.mass)};
}

ValueList vehicle_spawner_values(const VehicleSpawner& c) {
    return {Value::string(c.kind), Value::boolean(c.owner_only)};
}

ValueList seat_values(const Seat& c) { return {Value::entity(c.vehicle), Value::integer(c.index)}; }

ValueList garage_values(const Garage& c) {
    ValueList kinds;
    kinds.reserve(c.kinds.size());
    for (const auto& k : c.kinds) kinds.push_back(Value::string(k));
    return {Value::list(std::move(kinds))};
}

Vehicle vehicle_from_values(const ValueList& v) {
    Vehicle c;
    c.kind = r::text(r::field(v, &VehicleRecord::kind));
    c.driver = r::entity(r::field(v, &VehicleRecord::driver));
    // Speed keeps its sign, since a vehicle can reverse, while the boost left below is read as
    // non-negative.
    c.speed = r::number(r::field(v, &VehicleRecord::speed), 0.0f);
    c.boost_left = r::non_negative(r::field(v, &VehicleRecord::boost_left), 0.0f);
    c.owner = r::entity(r::field(v, &VehicleRecord::owner));
    c.locked = r::boolean(r::field(v, &VehicleRecord::locked), false);
    c.lights = r::boolean(r::field(v, &VehicleRecord::lights), false);
    return c;
}

VehicleState vehicle_state_from_values(const ValueList& v) {
    VehicleState c;
    c.velocity = r::finite_vec3(r::field(v, &VehicleStateRecord::velocity), Vec3{});
    c.heading = r::number(r::field(v, &VehicleStateRecord::heading), 0.0f);
    c.pitch = r::number(r::field(v, &VehicleStateRecord::pitch), 0.0f);
    c.roll = r::number(r::field(v, &VehicleStateRecord::roll), 0.0f);
    // A NaN charge is not in 0..1; it counts as no charge.
    const Value* held_charge = r::field(v, &VehicleStateRecord::charge);
    const double* charge = held_charge ? held_charge->as_float() : nullptr;
    // The NaN test has to come before the clamp, because comparisons with NaN are false and range
    // checks may let it through. A charge of 1.7 becomes 1, one of -0.2 becomes 0, and a missing
    // one is 0.
    c.charge = charge && !std::isnan(*charge) ? r::clamp(r::narrow(*charge), 0.0f, 1.0f) : 0.0f;
    c.stuck = r::non_negative(r::field(v, &VehicleStateRecord::stuck), 0.0f);
    c.grounded = r::boolean(r::field(v, &VehicleStateRecord::grounded), false);
    return c;
}

// Fields are named through the component itself here, not through a separate record as in the
// other readers. The fallbacks are non-zero, so an empty list reads as a vehicle with top speed 24
// and mass 1, not as one that cannot move.
VehicleTuning vehicle_tuning_from_values(const ValueList& v) {
    VehicleTuning c;
    c.max_speed = r::number(r::field(v, &VehicleTuning::max_speed), 24.0f);
    c.accel = r::number(r::field(v, &VehicleTuning::accel), 14.0f);
    c.brake = r::number(r::field(v, &VehicleTuning::brake), 30.0f);
    c.turn = r::number(r::field(v, &VehicleTuning::turn), 2.4f);
    c.grip = r::number(r::field(v, &VehicleTuning::grip), 0.9f);
    c.boost = r::number(r::field(v, &VehicleTuning::boost), 1.5f);
    c.mass = r::number(r::field(v, &VehicleTuning::mass), 1.0f);
    return c;
}

VehicleSpawner vehicle_spawner_from_values(const ValueList& v) {
    return VehicleSpawner{r::text(r::field(v, &VehicleSpawnerRecord::kind)),
                          r::boolean(r::field(v, &VehicleSpawnerRecord::owner_only), false)};
}

Seat seat_from_values(const ValueList& v) {
    Seat c;
    // A missing vehicle reads as 0, an id the allocator does not give out, so the seat then points
    // at no allocated entity.
    c.vehicle = r::entity(r::field(v, &SeatRecord::vehicle)).value_or(0);
    // The bounds 1 to 8 make the cast to eight bits lossless; a missing index reads as 1.
    c.index = static_cast<std::uint8_t>(r::integer(r::field(v, &SeatRecord::index), 1, 1, 8));
    return c;
}

Garage garage_from_values(const ValueList& v) {
    Garage c;
    if (const ValueList* kinds = r::list(r::field(v, &GarageRecord::kinds))) {
        for (const Value& item : *kinds) {
            // Items that are not strings are skipped, so the garage can end up shorter than the
            // list; order and duplicates are kept.
            if (const std::string* s = item.as_str()) c.kinds.push_back(*s);
        }
    }
    return c;
}

}  // namespace morva::world
