#include "morva/morva-world/scene/stock_library.h"

#include <algorithm>
#include <cmath>

namespace morva::world::scene {

namespace {

Vec3 times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

/// A piece with every length scaled by the axis factors.
physics::CompoundPiece scaled(const physics::CompoundPiece& piece, Vec3 scale) {
    if (const auto* box = std::get_if<physics::BoxPiece>(&piece)) {
        return physics::BoxPiece{times(box->centre, scale), times(box->half_extents, scale)};
    }
    physics::HullPiece hull = std::get<physics::HullPiece>(piece);
    for (Vec3& point : hull.points) point = times(point, scale);
    return hull;
}

}  // namespace

const StockModel* stock_model_by_id(const StockLibrary& library, std::string_view id) {
    auto found = std::find_if(library.models.begin(), library.models.end(),
                              [&](const StockModel& m) { return m.id == id; });
    return found == library.models.end() ? nullptr : &*found;
}

const StockMaterial* stock_material_by_id(const StockLibrary& library, std::string_view id) {
    auto found = std::find_if(library.materials.begin(), library.materials.end(),
                              [&](const StockMaterial& m) { return m.id == id; });
    return found == library.materials.end() ? nullptr : &*found;
}

std::optional<Vec3> model_mark(const StockModel& model, std::string_view name) {
    for (const ModelMark& mark : model.marks) {
        if (mark.name == name) return mark.position;
    }
    return std::nullopt;
}

FittedCollider fit_collider_to_size(const StockModel& model, Vec3 size) {
    auto factor = [](float part, float whole) { return std::fabs(part) / std::max(whole, 0.001f); };
    const Vec3 scale{factor(size.x, model.size.x), factor(size.y, model.size.y),
                     factor(size.z, model.size.z)};
    switch (model.collider) {
        case ColliderKind::None:
            return NoCollider{};
        case ColliderKind::Box:
            return FittedBox{times(model.collider_size, scale)};
        case ColliderKind::Cylinder:
            return FittedCylinder{times(model.collider_size, scale)};
        case ColliderKind::Pieces:
            break;
    }
    std::vector<physics::CompoundPiece> pieces;
    pieces.reserve(model.pieces.size());
    for (const auto& piece : model.pieces) pieces.push_back(scaled(piece, scale));
    return pieces;
}

}  // namespace morva::world::scene
