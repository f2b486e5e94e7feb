// Building Bullet shapes from shape descriptions. Bullet's default 0.04 m margin would grow
// hulls and round boxes, so plain shapes get margin 0 and collide at their own size; a
// compound's border radius becomes its pieces' margin.

#include <cmath>

#include "morva/morva-physics/engine_world.h"

namespace morva::physics {

namespace {

constexpr float min_half_extent = 0.0005f;

std::shared_ptr<const BuiltShape> single(std::unique_ptr<btCollisionShape> shape) {
    auto built = std::make_shared<BuiltShape>();
    built->root = std::move(shape);
    return built;
}

std::unique_ptr<btCollisionShape> tiny_box() {
    auto box =
        std::make_unique<btBoxShape>(btVector3(min_half_extent, min_half_extent, min_half_extent));
    box->setMargin(0.0f);
    return box;
}

float raised(float half_extent) {
    return std::isnan(half_extent) ? min_half_extent : std::max(half_extent, min_half_extent);
}

float non_negative(float size) { return std::isfinite(size) && size > 0.0f ? size : 0.0f; }

// A box whose core is `half` grown by `margin` with rounded edges (margin 0: the plain box).
std::unique_ptr<btCollisionShape> rounded_box(btVector3 half, float margin) {
    auto box = std::make_unique<btBoxShape>(half + btVector3(margin, margin, margin));
    box->setMargin(margin);
    return box;
}

// The hull of the points grown by `margin`; none when the points span no volume.
std::unique_ptr<btCollisionShape> hull(const std::vector<Vec3>& points, float margin) {
    if (points.size() < 4) return nullptr;
    auto shape = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return nullptr;
        shape->addPoint(to_bt(p), false);
    }
    shape->recalcLocalAabb();
    shape->optimizeConvexHull();
    // A flat or degenerate point set has no volume to collide with.
    const btVector3 first = to_bt(points[0]);
    btVector3 a, b;
    bool found_a = false, found_volume = false;
    for (const Vec3& p : points) {
        btVector3 d = to_bt(p) - first;
        if (!found_a) {
            if (d.length2() > 1e-12f) a = d, found_a = true;
            continue;
        }
        if (a.cross(d).length2() > 1e-12f) {
            b = a.cross(d);
            for (const Vec3& q : points) {
                if (std::fabs(b.dot(to_bt(q) - first)) > 1e-9f) found_volume = true;
            }
            break;
        }
    }
    if (!found_volume) return nullptr;
    shape->setMargin(margin);
    return shape;
}

}  // namespace

std::shared_ptr<const BuiltShape> build_compound(const std::vector<CompoundPiece>& pieces,
                                                 float border_radius) {
    float margin = border_radius > 0.0f && std::isfinite(border_radius) ? border_radius : 0.0f;
    auto built = std::make_shared<BuiltShape>();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(pieces.size()));
    for (const CompoundPiece& piece : pieces) {
        std::unique_ptr<btCollisionShape> child;
        btTransform at = btTransform::getIdentity();
        if (const auto* box = std::get_if<BoxPiece>(&piece)) {
            btVector3 half(raised(box->half_extents.x), raised(box->half_extents.y),
                           raised(box->half_extents.z));
            child = rounded_box(half, margin);
            at.setOrigin(to_bt(box->centre));
        } else {
            child = hull(std::get<HullPiece>(piece).points, margin);
        }
        if (!child) continue;
        compound->addChildShape(at, child.get());
        built->children.push_back(std::move(child));
    }
    if (built->children.empty()) return single(tiny_box());
    built->root = std::move(compound);
    return built;
}

std::shared_ptr<const BuiltShape> build_shape(const ShapeDesc& desc,
                                              const std::vector<CompoundEntry>& compounds) {
    if (const auto* c = std::get_if<CapsuleShape>(&desc)) {
        return single(std::make_unique<btCapsuleShape>(non_negative(c->radius),
                                                       2.0f * non_negative(c->half_height)));
    }
    if (const auto* b = std::get_if<BoxShape>(&desc)) {
        btVector3 half(non_negative(b->half_extents.x), non_negative(b->half_extents.y),
                       non_negative(b->half_extents.z));
        return single(rounded_box(half, 0.0f));
    }
    if (const auto* s = std::get_if<BallShape>(&desc)) {
        return single(std::make_unique<btSphereShape>(non_negative(s->radius)));
    }
    if (const auto* c = std::get_if<CylinderShape>(&desc)) {
        float r = non_negative(c->radius);
        auto cylinder =
            std::make_unique<btCylinderShape>(btVector3(r, non_negative(c->half_height), r));
        cylinder->setMargin(0.0f);
        return single(std::move(cylinder));
    }
    const auto& compound = std::get<CompoundShape>(desc);
    if (compound.index >= compounds.size()) return single(tiny_box());
    const CompoundEntry& entry = compounds[compound.index];
    if (compound.border_radius > 0.0f) return build_compound(entry.pieces, compound.border_radius);
    return entry.shape;
}

}  // namespace morva::physics
