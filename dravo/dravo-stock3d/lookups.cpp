/*
 * Finds library entries by linear search and scales a model's collider to a part's size. The
 * returned pointers refer into the library's own lists, so they hold only while the library lives
 * and those lists are unchanged. The fit builds a new collider from per-axis factors and leaves
 * the model as it was.
 */
#include "dravo/dravo-stock3d/lookups.h"

#include <algorithm>
#include <cmath>

namespace dravo::stock3d {

namespace {

// Serves both as the smallest divisor for a model size and as the smallest collider length, in
// metres.
constexpr float least = 0.001f;

Vec3 times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Vec3 floored(Vec3 v) { return {std::max(v.x, least), std::max(v.y, least), std::max(v.z, least)}; }

ColliderPiece scaled(const ColliderPiece& piece, Vec3 factor) {
    if (const auto* box = std::get_if<BoxPiece>(&piece)) {
        // Only the extents are floored; flooring the centre would shift boxes that sit at zero or
        // on the negative side.
        return BoxPiece{times(box->centre, factor), floored(times(box->half_extents, factor))};
    }
    HullPiece hull = std::get<HullPiece>(piece);
    for (Vec3& point : hull.points) point = times(point, factor);
    return hull;
}

}  // namespace

const StockModel* stock_model_by_id(const StockLibrary& library, std::string_view id) {
    for (const StockModel& model : library.models) {
        if (model.id == id) return &model;
    }
    return nullptr;
}

const StockMaterial* stock_material_by_id(const StockLibrary& library, std::string_view id) {
    for (const StockMaterial& material : library.materials) {
        if (material.id == id) return &material;
    }
    return nullptr;
}

std::optional<Vec3> model_mark(const StockModel& model, std::string_view name) {
    for (const MarkDto& mark : model.marks) {
        if (mark.name == name) return mark.at;
    }
    return std::nullopt;
}

StockCollider fit_collider_to_size(const StockModel& model, Vec3 size) {
    // A part of -2 over a model size of 0.5 gives 4; a model size of 0 divides by 0.001 instead.
    auto factor = [](float part, float whole) {
        return std::fabs(part) / std::max(std::fabs(whole), least);
    };
    const Vec3 f{factor(size.x, model.size.x), factor(size.y, model.size.y),
                 factor(size.z, model.size.z)};
    return std::visit(
        [&](const auto& collider) -> StockCollider {
            using T = std::decay_t<decltype(collider)>;
            if constexpr (std::is_same_v<T, NoCollider>) {
                return NoCollider{};
            } else if constexpr (std::is_same_v<T, PiecesCollider>) {
                PiecesCollider out;
                out.pieces.reserve(collider.pieces.size());
                for (const ColliderPiece& piece : collider.pieces) {
                    out.pieces.push_back(scaled(piece, f));
                }
                return out;
            } else {
                // T is the box or cylinder type here, so the shape's kind is kept and only its
                // size changes.
                return T{floored(times(collider.size, f))};
            }
        },
        model.collider);
}

}  // namespace dravo::stock3d
