/*
 * Measures a vehicle's body from its stock model, or falls back to the built-in fit when the
 * definition names no body or the library lacks it. Model size, waterline and seat marks become
 * half extents, a ride height and offsets from the body's centre. build_vehicle stores the result
 * and uses same_fit to decide whether an existing physics body can stay.
 */
#include <algorithm>
#include <string>

#include "fmt/format.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::vehicle {

namespace {

std::string seat_mark_name(std::size_t slot) {
    if (slot == 0) return "seat_driver";
    if (slot == 1) return "seat_passenger";
    return fmt::format("seat_passenger_{}", slot);
}

}  // namespace

BodyFit fit_vehicle_body(const World& world, const VehicleDef& def) {
    const VehicleModel m = def.model;
    const scene::StockLibrary& library = scene::stock_library(world);
    const scene::StockModel* model =
        def.body.empty() ? nullptr : scene::stock_model_by_id(library, def.body);
    if (!model) return builtin_fit(m);
    const blocks::ModelMeasures& builtin = blocks::model_measures(m);
    BodyFit fit;
    const Vec3 size = model->size;
    const float e = std::max(size.y, 0.1f);
    const float f = e / 2.0f;
    float ride = 0.0f, base = 0.0f;
    if (def.is_boat) {
        fit.half_height = f;
        fit.clearance = 0.0f;
        if (auto waterline = scene::model_mark(*model, "waterline")) {
            // The mark is measured from the model's centre, so adding f counts it from the bottom:
            // height 2 with a mark at -0.4 gives a depth of 0.6.
            fit.hull_depth = std::clamp(waterline->y + f, 0.0f, e);
        } else {
            fit.hull_depth = 0.6f * f;
        }
        ride = fit.half_height - fit.hull_depth;
        base = builtin.water_ride_height();
    } else {
        // Capping the clearance at half the model's height keeps the box from vanishing. A model 1
        // high with clearance 0.2 gets half height 0.4, ride 0.6 and model_offset 0.5 - 0.6 =
        // -0.1.
        fit.clearance = std::min(builtin.clearance, f);
        fit.half_height = (e - fit.clearance) / 2.0f;
        fit.hull_depth = 0.6f * fit.half_height;
        ride = fit.half_height + fit.clearance;
        base = builtin.ground_ride_height();
    }
    fit.half_width = std::max(size.x, 0.1f) / 2.0f;
    fit.half_length = std::max(size.z, 0.1f) / 2.0f;
    fit.has_model = 1;
    // The index is a pointer difference, so model must point into library.models itself, not at a
    // copy.
    fit.model_index = static_cast<std::uint16_t>(model - library.models.data());
    fit.model = m;
    fit.model_offset = f - ride;
    fit.seat_lift = base - ride;
    for (std::size_t slot = 0; slot < fit.seats.size(); ++slot) {
        if (auto mark = scene::model_mark(*model, seat_mark_name(slot))) {
            fit.seats[slot] = {true, {mark->x, mark->y + fit.model_offset + 0.25f, mark->z}};
        }
    }
    return fit;
}

bool same_fit(const BodyFit& a, const BodyFit& b) {
    if (!(a.half_width == b.half_width && a.half_height == b.half_height &&
          a.half_length == b.half_length && a.clearance == b.clearance &&
          a.hull_depth == b.hull_depth && a.model_offset == b.model_offset &&
          a.seat_lift == b.seat_lift)) {
        return false;
    }
    if (a.model != b.model || a.has_model != b.has_model) return false;
    if (a.has_model && b.has_model && a.model_index != b.model_index) return false;
    return a.seats == b.seats;
}

}  // namespace morva::world::vehicle
