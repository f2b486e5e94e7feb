#pragma once
// The loaded stock 3D library: models with their categories, colliders, zones, nodes and marks;
// materials with their average colours; the held-item animation clips with their keys; the
// first-person carry poses. Built once, never changed afterwards; lists keep file order and
// lookups scan them (lookups.h), so an index into `models` stays valid for the process.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-stock3d/clip_names.h"
#include "dravo/dravo-stock3d/file_records.h"
#include "dravo/dravo-stock3d/model_records.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-schema/value.h"

namespace dravo::stock3d {

/// A model's category, by index.
enum class StockCategory : std::uint8_t {
    furniture = 0,
    vehicles = 1,
    buildings = 2,
    nature = 3,
    props = 4,
};
inline constexpr std::array<std::string_view, 5> stock_category_names = {
    "furniture", "vehicles", "buildings", "nature", "props"};

/// One solid piece of a "pieces" collider: a box (centre and half extents) or the convex hull
/// of at least four points, in metres from the centre of the model's box.
using ColliderPiece = morva::physics::CompoundPiece;
using BoxPiece = morva::physics::BoxPiece;
using HullPiece = morva::physics::HullPiece;

/// No body: players pass through.
struct NoCollider {
    bool operator==(const NoCollider&) const = default;
};
/// A box of the given full extents (m).
struct BoxCollider {
    Vec3 size;
    bool operator==(const BoxCollider&) const = default;
};
/// An upright cylinder: x and z the diameter, y the height (m).
struct CylinderCollider {
    Vec3 size;
    bool operator==(const CylinderCollider&) const = default;
};
/// The model's solid pieces, colliding as one compound.
struct PiecesCollider {
    std::vector<ColliderPiece> pieces;
};
/// How a part showing a model collides.
using StockCollider = std::variant<NoCollider, BoxCollider, CylinderCollider, PiecesCollider>;

/// One recolourable zone and its own colour (linear channels).
struct StockZone {
    std::string name;
    morva::schema::Rgb color;
};

/// One stock model.
struct StockModel {
    std::string id;
    std::string name;
    std::vector<std::string> tags;
    /// At most 4, in file order: recolouring goes zone by zone in this order.
    std::vector<StockZone> zones;
    /// Its parts; the first is "body" in the built-in library.
    std::vector<NodeDto> nodes;
    /// Named points; lookups take the first of a name.
    std::vector<MarkDto> marks;
    /// The mesh's file name (the client fetches it; the server never opens it).
    std::string file;
    StockCollider collider = BoxCollider{{1, 1, 1}};
    /// Width, height and length as made (m).
    Vec3 size{1, 1, 1};
    std::uint32_t bytes = 0;
    std::uint32_t triangles = 0;
    bool convex = false;
    StockCategory category = StockCategory::props;
};

/// One tileable material.
struct StockMaterial {
    std::string id;
    std::string name;
    std::vector<std::string> tags;
    /// Metres of surface one tile covers.
    float tile_m = 1;
    bool tintable = false;
    /// The texture's average colour (linear channels).
    morva::schema::Rgb average;
    std::string file;
    std::uint32_t bytes = 0;
};

/// One keyframe: a part's offset, turn and scale at a time, and the ease into it.
struct ClipKey {
    /// Seconds from the clip's start.
    float t = 0;
    /// Metres.
    std::array<float, 3> pos{};
    /// Degrees about x, y and z.
    std::array<float, 3> rot{};
    std::array<float, 3> scale{1, 1, 1};
    ClipPart part = ClipPart::root;
    /// The tween ease index (clip_names.h).
    std::uint8_t ease = 0;
    bool operator==(const ClipKey&) const = default;
};

/// One keyframe clip: keys in stored order (not sorted), length (s, finite, above 0) and
/// loop flag.
struct StockClip {
    std::string id;
    std::vector<ClipKey> keys;
    float seconds = 1;
    bool loop = false;
    bool operator==(const StockClip&) const = default;
};

/// The library.
struct StockLibrary {
    std::vector<StockModel> models;
    std::vector<StockMaterial> materials;
    std::vector<StockClip> clips;
    std::vector<CarryDto> carries;
};

}  // namespace dravo::stock3d
