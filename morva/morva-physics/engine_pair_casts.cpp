// Bullet's convex cast of one pair, in closed form for the pairs a character move meets most: a
// capsule or ball that does not turn, against a box, a capsule or a ball.
//
// Bullet casts a convex shape by conservative advancement: it measures the gap and the normal
// between the two shapes with GJK, advances the mover by the gap over its speed along the
// normal, and stops where the gap is at most a millimetre; a mover that starts within that
// millimetre, or overlapping, hits at once when it moves into the normal and passes when it
// moves away. Each shape is a core grown by its margin: a capsule is its segment grown by its
// radius, a ball its centre, a box its inner box grown by its margin (0 for a plain box). The
// gap between the cores of these shapes has a closed form, so the advancement below takes the
// same steps and stops at the same place as Bullet's, without GJK. Where the cores overlap or
// come closer than the margins can carry (Bullet then turns to its penetration search), for a
// capsule too short for Bullet's GJK to measure well, and for every other pair, the caller
// asks Bullet. GJK's distance is an upper bound a little off the exact one, so now and then,
// where the move meets a surface at a slant, Bullet stops a fraction of a millimetre from
// where this does, both within the millimetre.

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-physics/engine_world.h"

namespace morva::physics {

namespace {

// Bullet's advancement stops once the gap is at most this (m).
constexpr float stop_gap = 0.001f;
// Bullet gives up after this many advancement steps.
constexpr int most_steps = 64;
// Cores closer than this (m) are left to Bullet, whose GJK turns to its penetration search
// around there.
constexpr float least_core_gap = 0.02f;
// A motion whose part along the normal is at most this share of it runs along the surface.
constexpr float parallel = 1.0e-3f;
// Margins below this (m) leave the final gap to cores too close to call.
constexpr float least_margins = 0.02f;
// A capsule whose core is shorter than this but not a point (m) is left to Bullet: its GJK
// meets two support points that nearly coincide and may stop millimetres off.
constexpr float least_core = 0.01f;

/// A convex shape as a segment grown by a radius: a ball's segment is its centre.
struct Core {
    btVector3 a;
    btVector3 b;
    float margin = 0.0f;
};

/// The core and margin of a capsule or a ball at `pose`; none for other shapes and for a
/// capsule too short to call.
std::optional<Core> segment_core(const btConvexShape& shape, const btTransform& pose) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const auto& ball = static_cast<const btSphereShape&>(shape);
        return Core{pose.getOrigin(), pose.getOrigin(), ball.getMargin()};
    }
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const float length = 2.0f * capsule.getHalfHeight();
        if (length > 0.0f && length < least_core) return std::nullopt;
        const btVector3 axis =
            pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        return Core{pose.getOrigin() - axis, pose.getOrigin() + axis, capsule.getMargin()};
    }
    return std::nullopt;
}

/// The closest points of two cores: on the mover's and on the collider's, and their distance.
struct Closest {
    btVector3 on_mover;
    btVector3 on_other;
    float distance = 0.0f;
};

// The closest points of the segment from `p` to `q` and the box of half extents `half` about
// the origin, in the box's frame. The squared distance along the segment is a sum over the
// axes of a quadratic outside each slab and 0 inside it: convex, and quadratic between the
// points where the segment crosses a slab's faces. Its least value lies in the first piece
// whose slope at its end is not below 0, at that piece's own least; taking it there, rather
// than comparing distances, keeps the normal exact where the distance hardly changes along
// the segment.
Closest segment_box(const btVector3& p, const btVector3& q, const btVector3& half) {
    const btVector3 d = q - p;
    float cuts[8];
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (float face : {-half[i], half[i]}) {
            const float u = (face - p[i]) / d[i];
            if (u > 0.0f && u < 1.0f) cuts[count++] = u;
        }
    }
    cuts[count++] = 1.0f;
    // At most eight cuts: an insertion sort (std::sort's branch for long ranges, which these
    // never reach, draws a bounds warning from GCC's optimizer).
    for (int k = 1; k < count; ++k) {
        const float u = cuts[k];
        int at = k;
        for (; at > 0 && cuts[at - 1] > u; --at) cuts[at] = cuts[at - 1];
        cuts[at] = u;
    }
    float best_u = 1.0f;
    for (int k = 0; k + 1 < count; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1];
        const float mid = 0.5f * (lo + hi);
        // The quadratic of this piece, a u² + b u + c, over the axes the segment lies outside.
        float a = 0.0f, b = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + d[i] * mid;
            if (x > half[i]) {
                a += d[i] * d[i];
                b += 2.0f * d[i] * (p[i] - half[i]);
            } else if (x < -half[i]) {
                a += d[i] * d[i];
                b += 2.0f * d[i] * (p[i] + half[i]);
            }
        }
        if (2.0f * a * hi + b >= 0.0f) {
            best_u = a > 0.0f ? std::clamp(-b / (2.0f * a), lo, hi) : lo;
            break;
        }
    }
    Closest closest;
    closest.on_mover = p + d * best_u;
    for (int i = 0; i < 3; ++i) {
        closest.on_other[i] = std::clamp(closest.on_mover[i], -half[i], half[i]);
    }
    closest.distance = (closest.on_mover - closest.on_other).length();
    return closest;
}

// The closest points of the segments from `p1` to `q1` and from `p2` to `q2`: the least of the
// squared distance over the square of both parameters, found on its boundary when the
// unclamped least lies outside it.
Closest segment_segment(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                        const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0.0f, t = 0.0f;
    if (a == 0.0f && e == 0.0f) {
        s = t = 0.0f;
    } else if (a == 0.0f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e == 0.0f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2);
            const float denom = a * e - b * b;
            // Parallel segments: any s gives a least t; s = 0 is taken.
            s = denom > 1.0e-6f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Closest closest;
    closest.on_mover = p1 + d1 * s;
    closest.on_other = p2 + d2 * t;
    closest.distance = (closest.on_mover - closest.on_other).length();
    return closest;
}

/// The gap between the shapes at one point of the move, in the frame it is measured in: the
/// distance, the unit normal from the collider towards the mover and the point on the
/// collider's surface.
struct Gap {
    float distance = 0.0f;
    btVector3 normal;
    btVector3 point;
};

/// The gap of two cores' closest points, with the shapes' margins; false where the cores come
/// too close to call.
bool gap_of(const Closest& closest, float margins, float other_margin, Gap& gap) {
    if (!(closest.distance > least_core_gap)) return false;
    gap.normal = (closest.on_mover - closest.on_other) / closest.distance;
    gap.distance = closest.distance - margins;
    gap.point = closest.on_other + gap.normal * other_margin;
    return true;
}

// Bullet's conservative advancement of the mover by `motion` (m, in the frame `gap_at`
// measures in), `gap_at(lambda, gap)` giving the gap with the mover moved by that fraction of
// it. Leaves the gap at the hit in `gap`.
template <class GapAt>
PairCast advance(const btVector3& motion, GapAt&& gap_at, float& lambda, Gap& gap) {
    const btVector3 towards = -motion;
    if (!gap_at(0.0f, gap)) return PairCast::bullet;
    // A mover that starts touching and moves along the surface hits or passes by the rounding
    // of Bullet's normal: Bullet decides.
    const float start_closing = towards.dot(gap.normal);
    if (gap.distance <= stop_gap && std::fabs(start_closing) <= parallel * motion.length()) {
        return PairCast::bullet;
    }
    if (start_closing <= SIMD_EPSILON) return PairCast::missed;
    lambda = 0.0f;
    float last = 0.0f;
    int steps = 0;
    while (gap.distance > stop_gap) {
        const float closing = towards.dot(gap.normal);
        if (closing <= SIMD_EPSILON) return PairCast::missed;
        lambda += gap.distance / closing;
        if (lambda > 1.0f || lambda < 0.0f || lambda <= last) return PairCast::missed;
        last = lambda;
        if (!gap_at(lambda, gap)) return PairCast::bullet;
        if (++steps > most_steps) return PairCast::missed;
    }
    return PairCast::hit;
}

}  // namespace

PairCaster::PairCaster(const btConvexShape& shape, const btTransform& from, const btTransform& to) {
    auto mover = segment_core(shape, from);
    if (!mover) return;
    // The motion as Bullet takes it: a turn, however slight, is Bullet's to follow.
    btVector3 spin;
    unit_motion(from, to, motion_, spin);
    if (spin.length2() != 0.0f) return;
    a_ = mover->a;
    b_ = mover->b;
    margin_ = mover->margin;
    mover_ = motion_.length() == 0.0f ? Mover::still : Mover::moving;
}

PairCast PairCaster::cast(const btCollisionObject& object, PairCastHit& hit) const {
    if (mover_ == Mover::unknown) return PairCast::bullet;
    // Bullet's cast of a shape that neither moves nor turns finds nothing.
    if (mover_ == Mover::still) return PairCast::missed;
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape) return PairCast::bullet;
    const btTransform& pose = object.getWorldTransform();
    Gap gap;
    float lambda = 0.0f;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(*shape);
            const float other_margin = box.getMargin();
            const float margins = margin_ + other_margin;
            if (margins < least_margins) return PairCast::bullet;
            // In the box's frame, where its faces lie along the axes.
            const btVector3 half = box.getHalfExtentsWithoutMargin();
            const btVector3 a = pose.invXform(a_), b = pose.invXform(b_);
            const btVector3 motion = motion_ * pose.getBasis();
            auto gap_at = [&](float at, Gap& g) {
                const btVector3 shift = motion * at;
                return gap_of(segment_box(a + shift, b + shift, half), margins, other_margin, g);
            };
            const PairCast answer = advance(motion, gap_at, lambda, gap);
            if (answer != PairCast::hit) return answer;
            hit.normal = pose.getBasis() * gap.normal;
            hit.point = pose * gap.point;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto other = segment_core(static_cast<const btConvexShape&>(*shape), pose);
            if (!other) return PairCast::bullet;
            const float margins = margin_ + other->margin;
            if (margins < least_margins) return PairCast::bullet;
            auto gap_at = [&](float at, Gap& g) {
                const btVector3 shift = motion_ * at;
                return gap_of(segment_segment(a_ + shift, b_ + shift, other->a, other->b), margins,
                              other->margin, g);
            };
            const PairCast answer = advance(motion_, gap_at, lambda, gap);
            if (answer != PairCast::hit) return answer;
            hit.normal = gap.normal;
            hit.point = gap.point;
            break;
        }
        default:
            return PairCast::bullet;
    }
    hit.fraction = lambda;
    return PairCast::hit;
}

std::optional<float> closed_gap(const btConvexShape& a, const btTransform& pose_a,
                                const btConvexShape& b, const btTransform& pose_b) {
    auto core = segment_core(a, pose_a);
    if (!core) {
        if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() != BOX_SHAPE_PROXYTYPE) {
            return closed_gap(b, pose_b, a, pose_a);
        }
        return std::nullopt;
    }
    Closest closest;
    float margins = core->margin;
    switch (b.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(b);
            closest = segment_box(pose_b.invXform(core->a), pose_b.invXform(core->b),
                                  box.getHalfExtentsWithoutMargin());
            margins += box.getMargin();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto other = segment_core(b, pose_b);
            if (!other) return std::nullopt;
            closest = segment_segment(core->a, core->b, other->a, other->b);
            margins += other->margin;
            break;
        }
        default:
            return std::nullopt;
    }
    if (!(closest.distance > least_core_gap)) return std::nullopt;
    return closest.distance - margins;
}

void unit_motion(const btTransform& from, const btTransform& to, btVector3& velocity,
                 btVector3& spin) {
    // Bullet's turn between two unturned bases is exactly none; its quaternion work finds so.
    const btMatrix3x3& identity = btMatrix3x3::getIdentity();
    if (from.getBasis() == identity && to.getBasis() == identity) {
        velocity = to.getOrigin() - from.getOrigin();
        spin.setZero();
        return;
    }
    btTransformUtil::calculateVelocity(from, to, 1.0f, velocity, spin);
}

PairCast pair_cast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                   const btCollisionObject& object, PairCastHit& hit) {
    return PairCaster(shape, from, to).cast(object, hit);
}

}  // namespace morva::physics
