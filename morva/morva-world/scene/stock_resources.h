#pragma once
// The world's stock resources and what parts read of them: the installed stock library (shared
// and read-only), the package's sprite sheets, the cache of stock shapes registered as
// compounds, a part's model and material, and the simple shape by which queries and bodies
// treat a part.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-package/media/stock_images.h"
#include "dravo/dravo-stock3d/lookups.h"
#include "dravo/dravo-stock3d/stock_library.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

using dravo::stock3d::BoxCollider;
using dravo::stock3d::CylinderCollider;
using dravo::stock3d::fit_collider_to_size;
using dravo::stock3d::model_mark;
using dravo::stock3d::NoCollider;
using dravo::stock3d::PiecesCollider;
using dravo::stock3d::stock_material_by_id;
using dravo::stock3d::stock_model_by_id;
using dravo::stock3d::StockCollider;
using dravo::stock3d::StockLibrary;
using dravo::stock3d::StockMaterial;
using dravo::stock3d::StockModel;
using physics::Vec3;

/// The package's sprite sheets, in package order (a world resource).
struct SpriteSheets {
    std::vector<dravo::package::StockImage> sheets;
};

/// The world's cache of stock models registered as compounds, by model id and absolute size.
struct Fitted {
    struct Key {
        std::string model;
        /// The bits of |x|, |y|, |z|.
        std::uint32_t x = 0, y = 0, z = 0;
        auto operator<=>(const Key&) const = default;
    };
    std::vector<std::pair<Key, std::uint32_t>> entries;
};

/// The installed library, or an empty one.
const StockLibrary& stock_library(const World& world);

/// Installs the library, replacing any earlier one; worlds share one library read-only.
void insert_stock_library(World& world, std::shared_ptr<const StockLibrary> library);

/// The same with a library of the world's own.
void insert_stock_library(World& world, StockLibrary library);

/// Installs the sprite sheets, replacing any earlier ones.
void insert_sprite_sheets(World& world, std::vector<dravo::package::StockImage> sheets);

/// The installed sprite sheets, or none.
const std::vector<dravo::package::StockImage>& sprite_sheets(const World& world);

/// The compound index recorded for the model at the size (signs dropped), if any.
std::optional<std::uint32_t> fitted_shape_cached(const World& world, std::string_view model,
                                                 Vec3 size);

/// Records the compound index of the model at the size (signs dropped).
void record_fitted_shape(World& world, std::string_view model, Vec3 size, std::uint32_t index);

/// The entity's `PartModel` (model id and zone colours), if it has one.
std::optional<PartModel> part_model_of(const World& world, ScriptId id);

/// The entity's `PartMaterial` (material id and tile size), if it has one.
std::optional<PartMaterial> part_material_of(const World& world, ScriptId id);

/// A registered compound with the part's half extents (m) and the distance it is grown by.
struct CompoundQuery {
    std::uint32_t fitted = 0;
    Vec3 half_extents;
    float grow = 0.0f;
    bool operator==(const CompoundQuery&) const = default;
};
/// The part has no collision shape.
struct NoShape {
    bool operator==(const NoShape&) const = default;
};
/// The shape by which queries and bodies treat a part.
using QueryShape = std::variant<physics::BoxShape, physics::BallShape, physics::CylinderShape,
                                CompoundQuery, NoShape>;

/// The part's own primitive shape from its shape and size (each side at least 0.001 m).
QueryShape part_primitive_shape(const Part& part);

/// The query shape of the entity whose `Part` is `part`: its primitive, or its stock model's
/// fitted collider.
QueryShape part_query_shape(const World& world, ScriptId id, const Part& part);

}  // namespace morva::world::scene
