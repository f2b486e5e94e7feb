/*
 * Finds a named mark on the stock model a vehicle's body was fitted with and shifts it from model
 * height to vehicle height.
 */
#include "morva/morva-blocks/blocks/vehicles/live/model_mark.h"

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::vehicle {

std::optional<schema::Vec3> vehicle_model_mark(const World& world, ScriptId id,
                                               std::string_view name) {
    const VehicleBody* body = component_of<VehicleBody>(world, id);
    if (!body || !body->fit.has_model) return std::nullopt;
    const scene::StockLibrary& library = scene::stock_library(world);
    // The index is checked against the library of this world before it is used.
    if (body->fit.model_index >= library.models.size()) return std::nullopt;
    auto mark = scene::model_mark(library.models[body->fit.model_index], name);
    if (!mark) return std::nullopt;
    // Only the height changes: a mark at y 0.5 with an offset of 0.2 ends at 0.7.
    return schema::Vec3{mark->x, mark->y + body->fit.model_offset, mark->z};
}

}  // namespace morva::world::vehicle
