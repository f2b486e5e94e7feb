#pragma once
// Lookups over a stock library and the fit of a model's collider to a part's size. Ids and
// mark names compare byte for byte and the first match wins; nothing here fails or changes
// the library.

#include <optional>
#include <string_view>

#include "dravo/dravo-stock3d/stock_library.h"

namespace dravo::stock3d {

/// The first model of exactly that id (lab models included), or null.
const StockModel* stock_model_by_id(const StockLibrary& library, std::string_view id);

/// The first material of exactly that id, or null.
const StockMaterial* stock_material_by_id(const StockLibrary& library, std::string_view id);

/// The position of the model's first mark of that name, or none.
std::optional<Vec3> model_mark(const StockModel& model, std::string_view name);

/// The model's collider scaled to a part of `size` (signs dropped): each axis by
/// |size| / max(|model size|, 0.001); boxes, cylinders and box pieces' half extents are at
/// least 0.001 m on each axis, box centres and hull points are scaled without a floor.
StockCollider fit_collider_to_size(const StockModel& model, Vec3 size);

}  // namespace dravo::stock3d
