#pragma once
// StockLibrary: the stock 3D library records a world uses (models with their size, collider
// and marks; materials), the lookups by id and the fit of a model's collider to a part's size.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "morva/morva-physics/physics_types.h"

namespace morva::world::scene {

using physics::Vec3;

/// How a stock model collides.
enum class ColliderKind : std::uint8_t { Box = 0, Cylinder = 1, Pieces = 2, None = 3 };

/// A named point on a model, in the model's frame (m).
struct ModelMark {
    std::string name;
    Vec3 position;
};

/// A named node of a stock model: its pivot and extents in the model's frame (m).
struct ModelNode {
    std::string name;
    Vec3 pivot;
    Vec3 size;
};

/// One stock model.
struct StockModel {
    std::string id;
    /// The model's full extents (m).
    Vec3 size{1, 1, 1};
    ColliderKind collider = ColliderKind::Box;
    /// The box's full extents, or the cylinder's (x, height, z) (m).
    Vec3 collider_size{1, 1, 1};
    /// The pieces of a `Pieces` collider, in the model's frame.
    std::vector<physics::CompoundPiece> pieces;
    std::vector<ModelMark> marks;
    /// Shown name and search tags ("theme:<name>" tags give the model's themes).
    std::string name;
    std::vector<std::string> tags;
    /// Category index: furniture 0, vehicles 1, buildings 2, nature 3, props 4.
    std::uint8_t category = 4;
    /// The model's named nodes (a vehicle's wheels are the ones named "wheel_...").
    std::vector<ModelNode> nodes;
};

/// One stock material.
struct StockMaterial {
    std::string id;
    /// Shown name and search tags.
    std::string name;
    std::vector<std::string> tags;
};

/// The library records of one world.
struct StockLibrary {
    std::vector<StockModel> models;
    std::vector<StockMaterial> materials;
};

/// No collider.
struct NoCollider {};
/// A box of the given full extents (m).
struct FittedBox {
    Vec3 size;
};
/// A cylinder of the given (x, height, z) extents (m).
struct FittedCylinder {
    Vec3 size;
};
/// A model's collider fitted to a part's size.
using FittedCollider =
    std::variant<NoCollider, FittedBox, FittedCylinder, std::vector<physics::CompoundPiece>>;

/// The first model of exactly that id, if any.
const StockModel* stock_model_by_id(const StockLibrary& library, std::string_view id);

/// The first material of exactly that id, if any.
const StockMaterial* stock_material_by_id(const StockLibrary& library, std::string_view id);

/// The position of the model's first mark of that name, if any.
std::optional<Vec3> model_mark(const StockModel& model, std::string_view name);

/// The model's collider scaled, axis by axis, by |size| / max(model size, 0.001).
FittedCollider fit_collider_to_size(const StockModel& model, Vec3 size);

}  // namespace morva::world::scene
