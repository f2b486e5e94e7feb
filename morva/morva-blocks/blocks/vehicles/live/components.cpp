/*
 * Derives a vehicle's fit, ride height and rotation from plain measures, without touching the
 * world.
 */
#include "morva/morva-blocks/blocks/vehicles/live/components.h"

#include "morva/morva-rotation/rotation.h"

namespace morva::world::vehicle {

// Fields not set here keep their defaults, so no seat is marked.
BodyFit builtin_fit(VehicleModel model) {
    const blocks::ModelMeasures& m = blocks::model_measures(model);
    BodyFit fit;
    fit.half_width = m.half_width;
    fit.half_height = m.half_height;
    fit.half_length = m.half_length;
    fit.clearance = m.clearance;
    fit.hull_depth = m.hull_depth;
    fit.model = model;
    return fit;
}

// With half height 0.5, a clearance of 0.2 gives 0.7, while a boat's hull depth of 0.2 gives 0.3.
float ride_height(const BodyFit& fit, bool is_boat) {
    return is_boat ? fit.half_height - fit.hull_depth : fit.half_height + fit.clearance;
}

Quat vehicle_rotation(float heading, float pitch, float roll) {
    return rotation::euler_to_quat(heading, pitch, roll);
}

}  // namespace morva::world::vehicle
