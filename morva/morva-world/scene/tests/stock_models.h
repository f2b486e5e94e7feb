#pragma once
// Hand-made stock models for the scene tests.

#include <string>
#include <vector>

#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene::testing {

/// A model of `size` colliding as `collider`, with `marks`.
inline StockModel stock_model(std::string id, Vec3 size, StockCollider collider,
                              std::vector<dravo::stock3d::MarkDto> marks = {}) {
    StockModel model;
    model.id = std::move(id);
    model.size = size;
    model.collider = std::move(collider);
    model.marks = std::move(marks);
    return model;
}

}  // namespace morva::world::scene::testing
