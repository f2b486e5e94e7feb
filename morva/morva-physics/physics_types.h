#pragma once
// The value types of the physics world: body handles and kinds, shape descriptions passed by
// value, compound pieces, character-move options and outcomes, and query results. Lengths are
// metres, times seconds; +y is up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lib/base/function_ref.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::physics {

using rotation::Quat;
using rotation::Vec3;

/// The game's name for a body: counted up from 0, never given out twice.
using BodyHandle = std::uint64_t;

/// The debug form of a handle: "BodyHandle(n)".
std::string body_handle_text(BodyHandle handle);

/// How a body moves.
enum class BodyKind : std::uint8_t {
    /// Never moves by itself.
    fixed = 0,
    /// Driven by poses; never falls asleep.
    kinematic = 1,
    /// Simulated, with continuous collision detection.
    dynamic = 2,
};

/// Capsule along the y axis: segment from (0, −half_height, 0) to (0, half_height, 0) (m).
struct CapsuleShape {
    float half_height = 0.0f;
    float radius = 0.0f;
    bool operator==(const CapsuleShape&) const = default;
};
/// Box of the given half extents (m).
struct BoxShape {
    Vec3 half_extents;
    bool operator==(const BoxShape&) const = default;
};
/// Sphere (m).
struct BallShape {
    float radius = 0.0f;
    bool operator==(const BallShape&) const = default;
};
/// Cylinder along the y axis (m).
struct CylinderShape {
    float half_height = 0.0f;
    float radius = 0.0f;
    bool operator==(const CylinderShape&) const = default;
};
/// A registered compound, optionally rounded by `border_radius` (m; 0 or less: the plain one).
struct CompoundShape {
    std::uint32_t index = 0;
    float border_radius = 0.0f;
    bool operator==(const CompoundShape&) const = default;
};

/// A collision shape passed by value; the variant index is the shape's tag.
using ShapeDesc = std::variant<CapsuleShape, BoxShape, BallShape, CylinderShape, CompoundShape>;

/// A box piece of a compound at `centre`; half extents below 0.0005 (or NaN) become 0.0005.
struct BoxPiece {
    Vec3 centre;
    Vec3 half_extents;
};
/// The convex hull of the points; skipped when no hull can be built.
struct HullPiece {
    std::vector<Vec3> points;
};
/// One piece of a compound shape; the variant index is the piece's tag.
using CompoundPiece = std::variant<BoxPiece, HullPiece>;

/// A temporary obstacle of one character move, placed with the identity rotation.
struct PlacedShape {
    ShapeDesc shape;
    Vec3 position;
};

/// How one character move runs.
struct MoveOptions {
    /// A body the move passes through.
    std::optional<BodyHandle> exclude;
    /// Temporary obstacles the move collides with; never reported by queries.
    std::vector<PlacedShape> obstacles;
    /// A character passes through other characters.
    bool pass_characters = false;
};

/// What a character move did.
struct MoveOutcome {
    /// The body the character stands on, when it stands on a body of the world.
    std::optional<BodyHandle> ground;
    /// The body's new translation (m).
    Vec3 position;
    /// The character ends on a support.
    bool on_ground = false;
    bool operator==(const MoveOutcome&) const = default;
};

/// A ray or sweep hit.
struct RayHit {
    BodyHandle body = 0;
    /// The hit point (m).
    Vec3 point;
    /// Distance along the unit direction (m); 0 when the query started inside the body.
    float distance = 0.0f;
    /// Unit surface normal; the reversed direction when it started inside.
    Vec3 normal;
    bool operator==(const RayHit&) const = default;
};

/// A body that a query shape penetrates.
struct Penetration {
    BodyHandle body = 0;
    /// Penetration depth (m), above 0.
    float depth = 0.0f;
    /// Moving the query shape by `depth` along this unit vector separates the two.
    Vec3 direction;
    bool operator==(const Penetration&) const = default;
};

/// One entry of a batch of poses.
struct PoseUpdate {
    BodyHandle body = 0;
    Vec3 position;
    Quat rotation;
};

/// A world-space bounding box (m).
struct Bounds {
    Vec3 min;
    Vec3 max;
    bool operator==(const Bounds&) const = default;
};

/// Answers whether a query may report a body: the non-owning view a query takes, called only
/// during that query (it must not call back into the physics world). Any callable converts to
/// it; it must outlive the call, as a lambda written in the call's arguments does.
using BodyFilterRef = base::FunctionRef<bool(BodyHandle)>;

/// A body filter that is kept (in a probe, a cached query): it owns its callable.
using BodyPredicate = std::function<bool(BodyHandle)>;

}  // namespace morva::physics
