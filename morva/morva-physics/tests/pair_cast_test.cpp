// The closed-form casts of one pair against Bullet's own cast of that pair and an exact
// distance, on a table of cases and seeded random sets, and the sweeps of a scene (which use
// them) against Bullet's own sweep test (which does not).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "morva/morva-physics/engine_world.h"

namespace morva::physics {
namespace {

// Bullet's cast stops within a millimetre of contact, at a place the closed form must find too:
// the same fraction of the move and the same distance, within these, and the same normal.
constexpr float stop_distance = 1.0e-3f;
constexpr float fraction_tolerance = 1.0e-4f;
constexpr float distance_tolerance = 1.0e-4f;
constexpr float normal_tolerance = 1.0e-3f;

/// What one cast of one pair found.
struct Found {
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};
};

Found bullet_cast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  btCollisionObject& object) {
    struct Nearest : btCollisionWorld::ConvexResultCallback {
        Found found;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            found = Found{true, r.m_hitFraction, r.m_hitNormalLocal};
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } nearest;
    btCollisionWorld::objectQuerySingle(&shape, from, to, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), nearest, 0.0f);
    return nearest.found;
}

/// A collider of one case; owns its shape.
struct Collider {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    Collider(std::unique_ptr<btCollisionShape> s, const btTransform& pose) : shape(std::move(s)) {
        object.setCollisionShape(shape.get());
        object.setWorldTransform(pose);
    }
};

std::unique_ptr<btCollisionShape> box(btVector3 half, float margin = 0.0f) {
    auto shape = std::make_unique<btBoxShape>(half + btVector3(margin, margin, margin));
    shape->setMargin(margin);
    return shape;
}

btTransform at(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

// The exact gap between two shapes, to judge a hit where Bullet's GJK and the closed form part:
// both shapes' cores are segments (a ball's a point) or boxes, and the distance from a point
// moving along the mover's segment to the collider's core is convex along it, so a
// golden-section search in double precision finds its least value and the closest points.
struct Point {
    double x = 0, y = 0, z = 0;
    Point() = default;
    Point(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit Point(const btVector3& v) : x(v.x()), y(v.y()), z(v.z()) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Point& o) const { return x * o.x + y * o.y + z * o.z; }
    double length() const { return std::sqrt(dot(*this)); }
};

/// A shape as its core, from `a` to `b` (a point where they meet), or a box of half extents
/// `half` along the axes of `pose`, grown by `margin`.
struct ExactCore {
    bool is_box = false;
    Point a, b, centre, axes[3];
    double half[3] = {0, 0, 0};
    double margin = 0;

    /// The point of the core nearest `p`.
    Point nearest(const Point& p) const {
        if (is_box) {
            Point q = centre;
            for (int i = 0; i < 3; ++i) {
                const double t = std::clamp((p - centre).dot(axes[i]), -half[i], half[i]);
                q = q + axes[i] * t;
            }
            return q;
        }
        const Point d = b - a;
        const double length2 = d.dot(d);
        const double t = length2 > 0 ? std::clamp((p - a).dot(d) / length2, 0.0, 1.0) : 0.0;
        return a + d * t;
    }
};

ExactCore exact_core(const btCollisionShape& shape, const btTransform& pose) {
    ExactCore core;
    const Point origin(pose.getOrigin());
    core.a = core.b = core.centre = origin;
    for (int i = 0; i < 3; ++i) core.axes[i] = Point(pose.getBasis().getColumn(i));
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        core.is_box = true;
        for (int i = 0; i < 3; ++i) core.half[i] = box.getHalfExtentsWithoutMargin()[i];
    } else if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const Point axis = core.axes[capsule.getUpAxis()] * capsule.getHalfHeight();
        core.a = origin - axis;
        core.b = origin + axis;
    }
    core.margin = static_cast<const btConvexShape&>(shape).getMargin();
    return core;
}

/// The gap (m) between the shapes with the mover at `pose`, and the unit normal from the
/// collider towards the mover.
struct Exact {
    double gap = 0;
    btVector3 normal{0, 0, 0};
};

Exact exact_gap(const btConvexShape& mover, const btTransform& pose,
                const btCollisionObject& object) {
    const ExactCore moving = exact_core(mover, pose);
    const ExactCore other = exact_core(*object.getCollisionShape(), object.getWorldTransform());
    auto at = [&](double s) { return moving.a + (moving.b - moving.a) * s; };
    auto distance = [&](double s) { return (at(s) - other.nearest(at(s))).length(); };
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double lo = 0, hi = 1;
    for (int i = 0; i < 90; ++i) {
        const double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
        if (distance(m1) <= distance(m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const Point on_mover = at((lo + hi) / 2);
    const Point apart = on_mover - other.nearest(on_mover);
    const double length = apart.length();
    Exact exact;
    exact.gap = length - moving.margin - other.margin;
    exact.normal =
        btVector3(static_cast<float>(apart.x / length), static_cast<float>(apart.y / length),
                  static_cast<float>(apart.z / length));
    return exact;
}

/// Whether the closed form and Bullet must agree on every hit, or may part now and then: by at
/// most the millimetre within which both stop, with the same normal. Bullet's GJK gives a
/// distance that is an upper bound, a little off, and where the move meets the surface at a
/// slant the advancement takes other steps than the exact distances do.
enum class Agreement { every_hit, counted };

/// What one comparison found.
struct Compared {
    PairCast answer = PairCast::bullet;
    /// The two hits lay further apart than the tolerance.
    bool parted = false;
};

/// Casts `mover` from `from` by `motion`, turning by `turn`, against `collider` both ways; the two
/// must agree wherever the closed form answers, and a hit of the closed form must stop where the
/// exact gap is at most a millimetre (and not below 0 unless the mover started there), with the
/// exact normal.
Compared compare(const std::string& name, const btConvexShape& mover, const btTransform& from,
                 const btVector3& motion, Collider& collider, Agreement agreement,
                 Found* bullet_found = nullptr,
                 const btQuaternion& turn = btQuaternion::getIdentity()) {
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    to.setRotation(turn * from.getRotation());
    const Found bullet = bullet_cast(mover, from, to, collider.object);
    if (bullet_found) *bullet_found = bullet;
    PairCastHit hit;
    Compared compared;
    compared.answer = pair_cast(mover, from, to, collider.object, hit);
    if (compared.answer == PairCast::bullet) return compared;
    EXPECT_EQ(compared.answer == PairCast::hit, bullet.hit) << name;
    if (compared.answer != PairCast::hit) return compared;

    btTransform stop = from;
    stop.setOrigin(from.getOrigin() + motion * hit.fraction);
    const Exact exact = exact_gap(mover, stop, collider.object);
    // Float positions of a few metres carry some micrometres.
    constexpr double slack = 1.0e-5;
    EXPECT_LE(exact.gap, stop_distance + slack) << name;
    if (hit.fraction > 0.0f) {
        EXPECT_GE(exact.gap, -slack) << name;
    }
    EXPECT_LE((hit.normal - exact.normal).length(), 1.0e-4f) << name;
    if (!bullet.hit) return compared;

    const float fraction_apart = std::fabs(hit.fraction - bullet.fraction);
    const float apart = fraction_apart * motion.length();
    const float turned = (hit.normal - bullet.normal).length();
    compared.parted = fraction_apart > fraction_tolerance || apart > distance_tolerance ||
                      turned > normal_tolerance;
    if (agreement == Agreement::counted && compared.parted) {
        EXPECT_LE(apart, stop_distance) << name;
        EXPECT_LE(turned, normal_tolerance) << name;
        return compared;
    }
    EXPECT_LE(fraction_apart, fraction_tolerance) << name;
    EXPECT_LE(apart, distance_tolerance) << name;
    EXPECT_LE(turned, normal_tolerance)
        << name << " normal " << hit.normal.x() << " " << hit.normal.y() << " " << hit.normal.z()
        << " against " << bullet.normal.x() << " " << bullet.normal.y() << " " << bullet.normal.z();
    return compared;
}

TEST(PairCast, AgreesWithBulletOnTheCasesOfAMove) {
    const btCapsuleShape capsule(0.4f, 1.0f);  // 0.9 m from its centre to its bottom
    const btSphereShape ball(0.3f);
    const btCapsuleShape stub(0.3f, 0.006f);
    const btQuaternion turned_y(btVector3(0, 1, 0), std::numbers::pi_v<float> / 4);
    const btQuaternion tipped_z(btVector3(0, 0, 1), 0.3f);
    const btQuaternion tilted(btVector3(1, 0, 0), 0.5f);
    // The floor's top lies at y = 0, a wall's face at x = 2.
    auto floor = [] { return Collider(box({20, 0.5f, 20}), at({0, -0.5f, 0})); };
    auto wall = [] { return Collider(box({0.5f, 2, 2}), at({2.5f, 2, 0})); };
    struct Case {
        const char* name;
        const btConvexShape* mover;
        btTransform from;
        btVector3 motion;
        std::function<Collider()> collider;
        bool hits;
        // Whether the closed form answers, leaves the pair to Bullet, or may do either.
        enum class Answers { yes, no, either } answers = Answers::yes;
        // How the mover turns on the way.
        btQuaternion turn = btQuaternion::getIdentity();
    };
    using enum Case::Answers;
    const std::vector<Case> cases = {
        {"ground probe from 1 cm", &capsule, at({0, 0.91f, 0}), {0, -0.02f, 0}, floor, true},
        {"ground probe from afar", &capsule, at({0, 3.0f, 0}), {0, -4.0f, 0}, floor, true},
        {"falling short", &capsule, at({0, 2.0f, 0}), {0, -1.0f, 0}, floor, false},
        {"walking 1 cm above", &capsule, at({0, 0.91f, 0}), {0.2f, 0, 0.1f}, floor, false},
        {"walking and falling", &capsule, at({0, 0.91f, 0}), {0.2f, -0.05f, 0.1f}, floor, true},
        {"into a wall", &capsule, at({1.0f, 1, 0}), {1.0f, 0, 0}, wall, true},
        {"along a wall, touching", &capsule, at({1.5995f, 1, 0}), {0, 0, 1}, wall, false, no},
        {"into a wall obliquely", &capsule, at({1.0f, 1, 0}), {1.0f, 0, 0.7f}, wall, true},
        {"onto a wall's edge", &capsule, at({1.0f, 1, 2.8f}), {1.5f, 0, -0.5f}, wall, true},
        {"onto a wall's top corner",
         &capsule,
         at({1.0f, 5.2f, 2.6f}),
         {1.2f, -1.0f, -0.9f},
         wall,
         true},
        {"over a wall's top", &capsule, at({1.0f, 5.0f, 0}), {3.0f, 0, 0}, wall, false},
        {"touching, moving in", &capsule, at({0, 0.9005f, 0}), {0.1f, -0.1f, 0}, floor, true},
        {"touching, moving away", &capsule, at({0, 0.9005f, 0}), {0.1f, 0.1f, 0}, floor, false},
        {"sunk into its margin, moving in", &capsule, at({0, 0.8f, 0}), {0, -0.1f, 0}, floor, true},
        {"sunk into its margin, moving out",
         &capsule,
         at({0, 0.8f, 0}),
         {0, 0.1f, 0},
         floor,
         false},
        {"its core inside", &capsule, at({0, 0.2f, 0}), {0, -0.1f, 0}, floor, true, no},
        {"zero length", &capsule, at({0, 0.91f, 0}), {0, 0, 0}, floor, false},
        {"a turned box's face",
         &capsule,
         at({-2, 1, 0}),
         {3, 0, 0},
         [&] {
             return Collider(box({0.5f, 1, 0.5f}), at({0, 1, 0}, turned_y));
         },
         true},
        {"a tipped box's slope",
         &capsule,
         at({0.3f, 3, 0}),
         {0, -3, 0},
         [&] {
             return Collider(box({2, 0.5f, 2}), at({0, 0, 0}, tipped_z));
         },
         true},
        {"a rounded box's edge",
         &capsule,
         at({-1.5f, 2, 0}),
         {2, -1.5f, 0},
         [] {
             return Collider(box({0.5f, 0.5f, 0.5f}, 0.05f), at({0, 0, 0}));
         },
         true},
        {"a tilted capsule", &capsule, at({-2, 1, 0}, tilted), {4, -0.5f, 0}, wall, true, either},
        {"a turning capsule", &capsule, at({1.0f, 1, 0}), {1.0f, 0, 0}, wall, true, no, tilted},
        {"a ball onto a box", &ball, at({0, 2, 0}), {0.3f, -3, 0.2f}, floor, true},
        {"a capsule into a capsule",
         &capsule,
         at({-2, 1, 0}),
         {3, 0, 0.2f},
         [] {
             return Collider(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({0, 1.3f, 0}));
         },
         true},
        {"a capsule past a capsule",
         &capsule,
         at({-2, 1, 0}),
         {3, 0, 0},
         [] {
             return Collider(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({0, 1, 0.85f}));
         },
         false},
        {"parallel capsules",
         &capsule,
         at({-2, 1, 0}),
         {3, 0, 0},
         [] {
             return Collider(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({0, 1.2f, 0}));
         },
         true},
        {"a capsule onto a ball",
         &capsule,
         at({0.2f, 3, 0}),
         {0, -3, 0},
         [] {
             return Collider(std::make_unique<btSphereShape>(0.5f), at({0, 0, 0}));
         },
         true},
        {"a capsule too short to call", &stub, at({0, 3, 0}), {0.1f, -3, 0}, floor, true, no},
        {"onto a capsule too short to call",
         &ball,
         at({-2, 1, 0}),
         {3, 0, 0.1f},
         [] {
             return Collider(std::make_unique<btCapsuleShape>(0.4f, 0.004f), at({0, 1, 0}));
         },
         true,
         no},
        {"ground probe 900 m out",
         &capsule,
         at({900.3f, 0.91f, -899.7f}),
         {0, -0.02f, 0},
         [] {
             return Collider(box({4, 0.5f, 4}), at({900, -0.5f, -900}));
         },
         true},
        {"into a capsule 900 m out",
         &capsule,
         at({898, 1, -900}),
         {3, 0, 0.2f},
         [] {
             return Collider(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({900, 1.3f, -900}));
         },
         true},
    };
    for (const Case& c : cases) {
        Collider collider = c.collider();
        Found bullet;
        const PairCast answer = compare(c.name, *c.mover, c.from, c.motion, collider,
                                        Agreement::every_hit, &bullet, c.turn)
                                    .answer;
        EXPECT_EQ(bullet.hit, c.hits) << c.name;
        if (c.answers == yes) {
            EXPECT_NE(answer, PairCast::bullet) << c.name;
        } else if (c.answers == no) {
            EXPECT_EQ(answer, PairCast::bullet) << c.name;
        }
    }
}

TEST(PairCast, AgreesWithBulletOnSeededRandomSets) {
    // A character's set: upright movers against boxes turned about the vertical or tipped as
    // ramps, upright capsules and balls. Any set: the colliders turned any way.
    struct Set {
        const char* name;
        unsigned seed;
        bool any_turn;
    };
    constexpr int count = 3000;
    const Set sets[] = {
        {"a character's", 20261230, false},
        {"any", 20261231, true},
    };
    for (const Set& set : sets) {
        std::mt19937 random(set.seed);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        auto rotation = [&] {
            btVector3 axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            if (axis.length2() < 1e-4f) axis = btVector3(0, 1, 0);
            return btQuaternion(axis.normalized(), uniform(-3.1f, 3.1f));
        };
        int answered = 0, hits = 0, parted = 0, gaps = 0;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<btConvexShape> mover;
            if (i % 4 == 3) {
                mover = std::make_unique<btSphereShape>(uniform(0.05f, 0.6f));
            } else {
                mover = std::make_unique<btCapsuleShape>(uniform(0.1f, 0.6f), uniform(0.0f, 1.8f));
            }
            std::unique_ptr<btCollisionShape> shape;
            const int kind = i % 7;
            if (kind < 4) {
                shape = box({uniform(0.05f, 3), uniform(0.05f, 3), uniform(0.05f, 3)},
                            kind == 3 ? uniform(0.01f, 0.2f) : 0.0f);
            } else if (kind < 6) {
                shape = std::make_unique<btCapsuleShape>(uniform(0.1f, 0.6f), uniform(0.0f, 1.8f));
            } else {
                shape = std::make_unique<btSphereShape>(uniform(0.05f, 1));
            }
            btQuaternion pose_rotation(btVector3(0, 1, 0), uniform(-3.1f, 3.1f));
            if (set.any_turn && i % 2) pose_rotation = rotation();
            if (!set.any_turn && kind < 4 && i % 3 == 0) {
                const btVector3 across = i % 2 ? btVector3(1, 0, 0) : btVector3(0, 0, 1);
                pose_rotation = btQuaternion(across, uniform(-0.7f, 0.7f));
            }
            Collider collider(std::move(shape),
                              at({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}, pose_rotation));
            const btVector3 start(uniform(-4, 4), uniform(-4, 4), uniform(-4, 4));
            // Most casts aim at the collider, some anywhere.
            btVector3 aim =
                collider.object.getWorldTransform().getOrigin() +
                btVector3(uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f));
            if (i % 5 == 0) aim = btVector3(uniform(-4, 4), uniform(-4, 4), uniform(-4, 4));
            btVector3 motion = aim - start;
            motion *= uniform(0.0f, 1.6f);
            if (i % 50 == 0) motion.setZero();
            const std::string name = std::string(set.name) + " case " + std::to_string(i);
            const Compared compared =
                compare(name, *mover, at(start), motion, collider, Agreement::counted);
            if (compared.answer != PairCast::bullet) ++answered;
            if (compared.answer == PairCast::hit) ++hits;
            if (compared.parted) ++parted;
            // The gap where the mover starts, asked either way round, is the exact one.
            const auto& other =
                static_cast<const btConvexShape&>(*collider.object.getCollisionShape());
            const btTransform& pose = collider.object.getWorldTransform();
            const auto gap = closed_gap(*mover, at(start), other, pose);
            const auto turned_round = closed_gap(other, pose, *mover, at(start));
            EXPECT_EQ(gap.has_value(), turned_round.has_value()) << name;
            if (gap && turned_round) {
                EXPECT_NEAR(*gap, *turned_round, 1.0e-6f) << name;
            }
            if (gap) {
                ++gaps;
                EXPECT_NEAR(*gap, exact_gap(*mover, at(start), collider.object).gap, 1.0e-5)
                    << name;
            }
        }
        EXPECT_GT(gaps, count * 8 / 10) << set.name;
        // The set reaches both answers of the closed form.
        EXPECT_GT(answered, count * 8 / 10) << set.name;
        EXPECT_GT(hits, count / 5) << set.name;
        EXPECT_LE(parted, count / 1000) << set.name;
    }
}

// A scene of boxes, capsules and balls in a collision world of its own.
struct Scene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<Collider>> colliders;

    void add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
        colliders.push_back(std::make_unique<Collider>(std::move(shape), pose));
        world.addCollisionObject(&colliders.back()->object);
    }
    ~Scene() {
        for (auto& c : colliders) world.removeCollisionObject(&c->object);
    }
};

/// The nearest hit of Bullet's own sweep test through `world`.
struct WorldHit {
    const btCollisionObject* object = nullptr;
    Found found;
};

WorldHit bullet_sweep(const btCollisionWorld& world, const btConvexShape& shape,
                      const btTransform& from, const btVector3& direction, float distance) {
    struct Nearest : btCollisionWorld::ConvexResultCallback {
        WorldHit hit;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            hit =
                WorldHit{r.m_hitCollisionObject, Found{true, r.m_hitFraction, r.m_hitNormalLocal}};
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } nearest;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + direction * distance);
    world.convexSweepTest(&shape, from, to, nearest, 0.0f);
    return nearest.hit;
}

TEST(PairCast, SceneSweepsFindWhatBulletsSweepFinds) {
    // Steps, a ramp, posts and characters on a floor, as a course is built.
    Scene scene;
    scene.add(box({20, 0.5f, 20}), at({0, -0.5f, 0}));
    for (int i = 0; i < 6; ++i) {
        scene.add(box({0.6f, 0.15f + 0.1f * i, 0.6f}), at({-3.0f + 1.2f * i, 0.15f + 0.1f * i, 2}));
    }
    scene.add(box({2, 0.2f, 1}), at({0, 0.5f, -2}, btQuaternion(btVector3(0, 0, 1), 0.35f)));
    scene.add(box({0.2f, 1.5f, 0.2f}), at({2, 1.5f, 0}, btQuaternion(btVector3(0, 1, 0), 0.6f)));
    scene.add(box({0.3f, 0.3f, 0.3f}, 0.05f), at({-2, 0.3f, -0.5f}));
    scene.add(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({0.5f, 0.91f, 0.8f}));
    scene.add(std::make_unique<btCapsuleShape>(0.4f, 1.0f), at({-0.7f, 0.91f, -0.4f}));
    scene.add(std::make_unique<btSphereShape>(0.5f), at({1, 0.5f, -1}));
    scene.world.updateAabbs();
    const btCapsuleShape capsule(0.4f, 1.0f);
    const btSphereShape ball(0.3f);
    const QueryFilter filter;
    const auto gathered = gather_bounds(scene.world, btVector3(-6, -2, -5), btVector3(6, 5, 5));
    ASSERT_TRUE(gathered);
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    constexpr int count = 2000;
    int hits = 0, parted = 0;
    for (int i = 0; i < count; ++i) {
        const btConvexShape& mover = i % 4 == 3 ? static_cast<const btConvexShape&>(ball) : capsule;
        const btTransform from = at({uniform(-4, 4), uniform(0.85f, 3), uniform(-3, 3)});
        btVector3 direction(uniform(-1, 1), uniform(-1, 0.5f), uniform(-1, 1));
        if (i % 3 == 0) direction = btVector3(0, -1, 0);
        if (direction.length2() < 1e-4f) continue;
        direction.normalize();
        const float distance = uniform(0.0f, 1.5f);
        const std::string name = "sweep " + std::to_string(i);
        const WorldHit bullet = bullet_sweep(scene.world, mover, from, direction, distance);
        const auto walked =
            sweep_shape(scene.world, mover, from, direction, distance, filter, false);
        const auto fast =
            sweep_shape(scene.world, mover, from, direction, distance, filter, false, &*gathered);
        // Walking the broadphase and going through the gathered colliders cast the same pairs.
        ASSERT_EQ(walked.has_value(), fast.has_value()) << name;
        ASSERT_EQ(walked.has_value(), bullet.found.hit) << name;
        if (!walked) continue;
        ++hits;
        EXPECT_EQ(walked->object, fast->object) << name;
        EXPECT_EQ(walked->distance, fast->distance) << name;
        EXPECT_EQ(walked->normal, fast->normal) << name;
        const float apart = std::fabs(walked->distance - bullet.found.fraction * distance);
        if (walked->object != bullet.object) {
            // Two colliders met at one distance: either may come first.
            EXPECT_LE(apart, distance_tolerance) << name;
            continue;
        }
        const float turned = (walked->normal - bullet.found.normal).length();
        EXPECT_LE(turned, normal_tolerance) << name;
        EXPECT_LE(apart, stop_distance) << name;
        if (apart > distance_tolerance) ++parted;
    }
    EXPECT_GT(hits, count / 4);
    EXPECT_LE(parted, count / 1000);
}

}  // namespace
}  // namespace morva::physics
