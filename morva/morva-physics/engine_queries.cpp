// Rays, sweeps, overlaps and penetrations of the Bullet physics world. Bullet's own casts are
// not solid (a cast that starts inside a collider misses it), so every ray and sweep first
// tests its start; hits at equal distances go to the lower handle so that results never depend
// on the order bodies were added in.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-physics/engine_world.h"

namespace morva::physics {

namespace {

// Longest ray or sweep (m); longer ones are cut so that their end stays finite.
constexpr float longest_query = 1.0e6f;
// Fractions this close count as one distance, decided by handle.
constexpr float tie_fraction = 1.0e-6f;

// Rank of a collider among equal distances: bodies by handle, obstacles last.
BodyHandle rank_of(const btCollisionObject* object) {
    return handle_of(object).value_or(std::numeric_limits<BodyHandle>::max());
}

bool better(float fraction, const btCollisionObject* object, float best,
            const btCollisionObject* best_object) {
    if (!best_object) return true;
    if (fraction < best - tie_fraction) return true;
    if (fraction > best + tie_fraction) return false;
    return rank_of(object) < rank_of(best_object);
}

// The unit direction, or none when it is zero or not finite.
std::optional<btVector3> unit(Vec3 direction) {
    btVector3 d = to_bt(direction);
    float length2 = d.length2();
    float inverse = 1.0f / std::sqrt(length2);
    if (!std::isfinite(inverse) || !(inverse > 0.0f)) return std::nullopt;
    return d * inverse;
}

float query_length(float max_distance) {
    if (std::isnan(max_distance) || max_distance < 0.0f) return 0.0f;
    return std::min(max_distance, longest_query);
}

struct FilteredContacts : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* query;
    // Deepest contact per collider, in the order the colliders were first met.
    std::vector<ContactHit>& deepest;

    FilteredContacts(const QueryFilter& f, const btCollisionObject* q, std::vector<ContactHit>& d)
        : filter(f), query(q), deepest(d) {
        m_collisionFilterGroup = f.group;
        m_collisionFilterMask = f.mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        return filter.passes(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        bool query_is_a = a->getCollisionObject() == query;
        const btCollisionObject* other =
            query_is_a ? b->getCollisionObject() : a->getCollisionObject();
        // The normal on B points from B towards A; turn it to point from the other collider
        // towards the query shape.
        btVector3 normal = query_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        btVector3 point = query_is_a ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        float distance = cp.getDistance();
        const ContactHit hit{other, distance, point, normal};
        const auto it = std::find_if(deepest.begin(), deepest.end(),
                                     [other](const ContactHit& c) { return c.object == other; });
        if (it == deepest.end()) {
            deepest.push_back(hit);
        } else if (distance < it->distance) {
            *it = hit;
        }
        return 0.0f;
    }
};

// The room a query's contacts go to: the filter's, else `own`.
std::vector<ContactHit>& contact_room(const QueryFilter& filter, std::vector<ContactHit>& own) {
    return filter.contacts ? *filter.contacts : own;
}

// How far apart (m) the two boxes lie along the axis that parts them most; 0 or less when they
// overlap, and when a bound is NaN.
float bounds_gap(const btVector3& low_a, const btVector3& high_a, const btVector3& low_b,
                 const btVector3& high_b) {
    float gap = 0.0f;
    for (int i = 0; i < 3; ++i) {
        gap = std::max(gap, std::max(low_b[i] - high_a[i], low_a[i] - high_b[i]));
    }
    return gap;
}

// Whether the convex collider's own bounds lie more than `clearance` (m) from the box from `low`
// to `high`. Bounds hold the whole collider, margin included, so such a collider is at least that
// far from anything inside the box.
bool convex_clear_of(const btCollisionObject& object, const btVector3& low, const btVector3& high,
                     float clearance) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || !shape->isConvex()) return false;
    btVector3 object_low, object_high;
    shape->getAabb(object.getWorldTransform(), object_low, object_high);
    return bounds_gap(object_low, object_high, low, high) > clearance;
}

// How two convex colliders lie, as far as their gap alone tells (in closed form where
// `closed_gap` knows the pair, else by GJK): certainly apart, certainly overlapping, or too
// close to call. Bullet's convex shapes are a core grown by a margin, so they meet where their
// cores are at most the two margins apart.
enum class Meeting { apart, overlap, close };

// Gaps this close to zero (m) are left to Bullet's contact test.
constexpr float meeting_band = 1.0e-4f;
// Colliders whose bounds lie farther than this (m) from a query shape's are apart without GJK:
// GJK's distance is never shorter than the true one, so it would find them apart too.
constexpr float bounds_clearance = 1.0e-3f;

Meeting convex_meeting(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                       const btTransform& pose_b) {
    auto classify = [](float gap) {
        if (gap > meeting_band) return Meeting::apart;
        if (gap < -meeting_band) return Meeting::overlap;
        return Meeting::close;
    };
    if (auto gap = closed_gap(a, pose_a, b, pose_b)) return classify(*gap);
    btGjkEpaSolver2::sResults results;
    const btVector3 guess = pose_b.getOrigin() - pose_a.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, pose_a, &b, pose_b, guess, results)) {
        return classify(results.distance - (a.getMargin() + b.getMargin()));
    }
    // The cores overlap: so do the shapes, by at least their margins.
    if (results.status == btGjkEpaSolver2::sResults::Penetrating) return Meeting::overlap;
    return Meeting::close;
}

// Where `shape` at `pose` may meet the colliders of `world` that `contacts` lets through: the
// colliders whose bounds its bounds overlap (those Bullet's contact test visits), each once,
// with what GJK tells of the pair (`close` where the pair is not of two convex shapes).
template <class Visit>
void for_each_candidate(const btCollisionWorld& world, const GatheredRegion* gathered,
                        const btCollisionShape& shape, const btTransform& pose,
                        const FilteredContacts& contacts, Visit&& visit) {
    // Each candidate is met as the walk comes to it.
    struct Candidates : btBroadphaseAabbCallback {
        const btCollisionShape& shape;
        const btTransform& pose;
        const FilteredContacts& contacts;
        Visit& visit;
        btVector3 low, high;
        Candidates(const btCollisionShape& s, const btTransform& p, const FilteredContacts& c,
                   Visit& v)
            : shape(s), pose(p), contacts(c), visit(v) {
            shape.getAabb(pose, low, high);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* handle = const_cast<btCollisionObject*>(object)->getBroadphaseHandle();
            if (object == contacts.query || !contacts.needsCollision(handle)) return true;
            const btCollisionShape* other = object->getCollisionShape();
            Meeting meeting = Meeting::close;
            if (shape.isConvex() && convex_clear_of(*object, low, high, bounds_clearance)) {
                meeting = Meeting::apart;
            } else if (shape.isConvex() && other->isConvex()) {
                meeting = convex_meeting(static_cast<const btConvexShape&>(shape), pose,
                                         static_cast<const btConvexShape&>(*other),
                                         object->getWorldTransform());
            }
            visit(object, meeting);
            return true;
        }
    };
    Candidates candidates(shape, pose, contacts, visit);
    visit_bounds(world, gathered, candidates.low, candidates.high, candidates);
}

// Bullet's contact test of one pair: the deepest contact lands in `contacts`.
void contact_pair(const btCollisionWorld& world, btCollisionObject& probe,
                  const btCollisionObject* object, FilteredContacts& contacts) {
    const_cast<btCollisionWorld&>(world).contactPairTest(
        &probe, const_cast<btCollisionObject*>(object), contacts);
}

// The deepest contact with each collider that `shape` at `pose` touches or overlaps, as
// Bullet's contact test finds it, into `out` (cleared first); colliders GJK shows apart are left
// out without one.
void contacts_of(const btCollisionWorld& world, const GatheredRegion* gathered,
                 const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                 std::vector<ContactHit>& out) {
    out.clear();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    FilteredContacts contacts(filter, &probe, out);
    for_each_candidate(world, gathered, shape, pose, contacts,
                       [&](const btCollisionObject* object, Meeting meeting) {
                           if (meeting != Meeting::apart) {
                               contact_pair(world, probe, object, contacts);
                           }
                       });
}

// The handles of the bodies that `filter` lets through and `shape` at `pose` touches or
// overlaps (a contact at distance 0 or less), appended to `found` as the walk meets them: GJK
// decides the pairs it can, Bullet's contact test the rest.
void touching(const btCollisionWorld& world, const GatheredRegion* gathered,
              const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
              std::vector<BodyHandle>& found) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    std::vector<ContactHit> own;
    FilteredContacts contacts(filter, &probe, contact_room(filter, own));
    for_each_candidate(world, gathered, shape, pose, contacts,
                       [&](const btCollisionObject* object, Meeting meeting) {
                           if (meeting == Meeting::apart) return;
                           if (meeting == Meeting::close) {
                               contacts.deepest.clear();
                               contact_pair(world, probe, object, contacts);
                               const auto it = std::find_if(
                                   contacts.deepest.begin(), contacts.deepest.end(),
                                   [object](const ContactHit& c) { return c.object == object; });
                               if (it == contacts.deepest.end() || it->distance > 0.0f) return;
                           }
                           if (auto handle = handle_of(object)) found.push_back(*handle);
                       });
}

// Convex colliders whose bounds lie farther than this (m) from a sweep's bounds are left out
// before Bullet's cast: the cast reports a hit only where the shapes come within a millimetre of
// each other, so it would miss them.
constexpr float sweep_clearance = 5.0e-3f;

// Horizontal offsets (m) below which two upright capsules count as standing on one line.
constexpr float coaxial_offset = 1.0e-3f;

// The capsule's core as a vertical segment: its centre, and its half height; none when the
// shape is no capsule or does not stand upright.
std::optional<std::pair<btVector3, float>> upright_core(const btCollisionShape& shape,
                                                        const btTransform& pose) {
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return std::nullopt;
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis());
    if (!(std::fabs(axis.y()) > 0.9999f)) return std::nullopt;
    return std::pair{pose.getOrigin(), capsule.getHalfHeight()};
}

// Whether the cores of two upright capsules overlap on one vertical line, as when a crowd is
// put on one place. No direction separates such cores, so Bullet's cast of one against the
// other spends a whole penetration search to report a hit along an arbitrary normal; the mover
// is let through instead, so that the crowd can walk apart while pushes part it.
bool coaxial_capsules(const btCollisionShape& cast, const btTransform& from,
                      const btCollisionObject& other) {
    auto a = upright_core(cast, from);
    if (!a) return false;
    auto b = upright_core(*other.getCollisionShape(), other.getWorldTransform());
    if (!b) return false;
    const btVector3 d = a->first - b->first;
    return d.x() * d.x() + d.z() * d.z() < coaxial_offset * coaxial_offset &&
           std::fabs(d.y()) <= a->second + b->second;
}

struct NearestConvex : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    /// The swept shape and where it starts.
    const btConvexShape& cast;
    const btTransform& from;
    /// The bounds the swept shape passes through, from its start to its end.
    const btVector3 swept_low;
    const btVector3 swept_high;
    const btCollisionObject* best_object = nullptr;
    float best = 1.0f;
    btVector3 point, normal;

    NearestConvex(const QueryFilter& f, const btConvexShape& shape, const btTransform& start,
                  const btVector3& low, const btVector3& high)
        : filter(f), cast(shape), from(start), swept_low(low), swept_high(high) {
        m_collisionFilterGroup = f.group;
        m_collisionFilterMask = f.mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return filter.passes(object) &&
               !convex_clear_of(*object, swept_low, swept_high, sweep_clearance) &&
               !coaxial_capsules(cast, from, *object);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_space) override {
        if (better(r.m_hitFraction, r.m_hitCollisionObject, best, best_object)) {
            best = r.m_hitFraction;
            best_object = r.m_hitCollisionObject;
            point = r.m_hitPointLocal;
            normal = world_space ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                       r.m_hitNormalLocal;
        }
        m_closestHitFraction = std::min(1.0f, best + tie_fraction);
        return m_closestHitFraction;
    }
};

struct NearestRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* best_object = nullptr;
    float best = 1.0f;
    btVector3 normal;
    /// The exact box hit of `best_object` when it was met as a plain box.
    std::optional<std::pair<float, btVector3>> best_box;

    explicit NearestRay(const QueryFilter& f) : filter(f) {
        m_collisionFilterGroup = f.group;
        m_collisionFilterMask = f.mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        return filter.passes(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_space) override {
        if (better(r.m_hitFraction, r.m_collisionObject, best, best_object)) {
            best = r.m_hitFraction;
            best_object = r.m_collisionObject;
            best_box.reset();
            normal = world_space
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        m_closestHitFraction = std::min(1.0f, best + tie_fraction);
        return m_closestHitFraction;
    }
};

// The first collider (by rank) that the contacts show penetrated more deeply than `depth`.
const btCollisionObject* first_inside(const std::vector<ContactHit>& contacts, float depth,
                                      btVector3* point) {
    const btCollisionObject* found = nullptr;
    for (const ContactHit& contact : contacts) {
        if (!(contact.distance < -depth)) continue;
        if (!found || rank_of(contact.object) < rank_of(found)) {
            found = contact.object;
            *point = contact.point_on_other;
        }
    }
    return found;
}

// A unit normal, or the reversed direction when it has none.
Vec3 hit_normal(const btVector3& normal, float distance, const btVector3& direction) {
    float inverse = 1.0f / normal.length();
    if (distance > 0.0f && std::isfinite(inverse) && inverse > 0.0f) {
        return from_bt(normal * inverse);
    }
    return from_bt(-direction);
}

// Bullet's convex cast of `shape` from `from` to `to` against one collider, into `nearest`: in
// closed form for the pairs `caster` knows, by Bullet's own cast for the rest.
void sweep_pair(const PairCaster& caster, const btConvexShape& shape, const btTransform& from,
                const btTransform& to, btCollisionObject* object, NearestConvex& nearest) {
    PairCastHit pair;
    switch (caster.cast(*object, pair)) {
        case PairCast::hit:
            if (pair.fraction < nearest.m_closestHitFraction) {
                btCollisionWorld::LocalConvexResult result(object, nullptr, pair.normal, pair.point,
                                                           pair.fraction);
                nearest.addSingleResult(result, true);
            }
            return;
        case PairCast::missed:
            return;
        case PairCast::bullet:
            btCollisionWorld::objectQuerySingle(&shape, from, to, object,
                                                object->getCollisionShape(),
                                                object->getWorldTransform(), nearest, 0.0f);
            return;
    }
}

// Bullet's convex sweep test: each collider whose bounds meet the sweep's is cast against as
// `sweep_pair` does, and the walk ends once a hit at 0 is found. Through the gathered
// colliders when their box holds the sweep's bounds; else the broadphase walks the sweep's
// path with the shape's bounds, as Bullet's own sweep test does, so that both find the same
// colliders and gathering changes no answer.
void convex_sweep(const btCollisionWorld& world, const GatheredRegion* gathered,
                  const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  NearestConvex& nearest) {
    const PairCaster caster(shape, from, to);
    if (gathered) {
        const btVector3& low = nearest.swept_low;
        const btVector3& high = nearest.swept_high;
        if (gathered_holds(*gathered, low, high)) {
            for (const GatheredObject& g : gathered->objects) {
                if (nearest.m_closestHitFraction == 0.0f) return;
                if (!TestAabbAgainstAabb2(low, high, g.low, g.high)) continue;
                if (!nearest.needsCollision(g.proxy)) continue;
                sweep_pair(caster, shape, from, to, g.object, nearest);
            }
            return;
        }
    }
    struct Walk : btBroadphaseRayCallback {
        const PairCaster& caster;
        const btConvexShape& shape;
        const btTransform& from;
        const btTransform& to;
        NearestConvex& nearest;
        Walk(const PairCaster& c, const btConvexShape& s, const btTransform& f,
             const btTransform& t, NearestConvex& n)
            : caster(c), shape(s), from(f), to(t), nearest(n) {
            const btVector3 path = to.getOrigin() - from.getOrigin();
            const btVector3 direction = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] =
                    direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = direction.dot(path);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (nearest.m_closestHitFraction == 0.0f) return false;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (nearest.needsCollision(object->getBroadphaseHandle())) {
                sweep_pair(caster, shape, from, to, object, nearest);
            }
            return true;
        }
    };
    // The shape's bounds about its centre, as it turns on the way.
    btVector3 velocity, spin, low, high;
    unit_motion(from, to, velocity, spin);
    btTransform turn = btTransform::getIdentity();
    turn.setRotation(from.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), spin, 1.0f, low, high);
    Walk walk(caster, shape, from, to, nearest);
    const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(),
                                                                  walk, low, high);
}

void sweep_convex(const btCollisionWorld& world, const GatheredRegion* gathered,
                  const btConvexShape& shape, const btTransform& from, const btVector3& direction,
                  float distance, const QueryFilter& filter, bool solid,
                  std::optional<SweepHit>& best) {
    btVector3 start_point;
    const btCollisionObject* inside = nullptr;
    if (solid) {
        std::vector<ContactHit> own;
        std::vector<ContactHit>& contacts = contact_room(filter, own);
        contacts_of(world, gathered, shape, from, filter, contacts);
        inside = first_inside(contacts, 0.0f, &start_point);
    }
    if (inside) {
        SweepHit hit{inside, 0.0f, start_point, -direction, true};
        if (nearer(hit, best)) best = hit;
        return;
    }
    if (!(distance > 0.0f)) return;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + direction * distance);
    btVector3 low, high, end_low, end_high;
    shape.getAabb(from, low, high);
    shape.getAabb(to, end_low, end_high);
    low.setMin(end_low);
    high.setMax(end_high);
    NearestConvex nearest(filter, shape, from, low, high);
    convex_sweep(world, gathered, shape, from, to, nearest);
    if (!nearest.best_object) return;
    SweepHit hit{nearest.best_object, nearest.best * distance, nearest.point, nearest.normal,
                 false};
    if (nearer(hit, best)) best = hit;
}

}  // namespace

bool nearer(const SweepHit& candidate, const std::optional<SweepHit>& best) {
    if (!best) return true;
    // Distances in metres; ties within a micrometre go by handle.
    return better(candidate.distance, candidate.object, best->distance, best->object);
}

std::optional<BodyHandle> handle_of(const btCollisionObject* object) {
    const auto* entry = static_cast<const BodyEntry*>(object->getUserPointer());
    if (!entry) return std::nullopt;
    return entry->handle;
}

bool gathered_holds(const GatheredRegion& gathered, const btVector3& low, const btVector3& high) {
    for (int i = 0; i < 3; ++i) {
        if (!(low[i] >= gathered.low[i] && high[i] <= gathered.high[i])) return false;
    }
    return true;
}

void visit_bounds(const btCollisionWorld& world, const GatheredRegion* gathered,
                  const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) {
    if (gathered && gathered_holds(*gathered, low, high)) {
        // The broadphase walk ignores what its callback answers; so does this one.
        for (const GatheredObject& g : gathered->objects) {
            if (TestAabbAgainstAabb2(low, high, g.low, g.high)) callback.process(g.proxy);
        }
        return;
    }
    const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(low, high, callback);
}

std::optional<GatheredRegion> gather_bounds(const btCollisionWorld& world, const btVector3& low,
                                            const btVector3& high) {
    GatheredRegion region;
    if (!gather_bounds_into(world, low, high, region)) return std::nullopt;
    return region;
}

bool gather_bounds_into(const btCollisionWorld& world, const btVector3& low, const btVector3& high,
                        GatheredRegion& region) {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<GatheredObject>* objects;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            btBroadphaseProxy* handle = object->getBroadphaseHandle();
            objects->push_back({handle->m_aabbMin, handle->m_aabbMax, object, handle});
            return true;
        }
    };
    region.low = low;
    region.high = high;
    region.objects.clear();
    for (int i = 0; i < 3; ++i) {
        if (!(region.low[i] <= region.high[i])) return false;
    }
    Collect collect;
    collect.objects = &region.objects;
    const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(region.low, region.high,
                                                                   collect);
    return true;
}

void EnginePhysicsWorld::gather_region(Vec3 low, Vec3 high) const {
    end_gather();
    // Bounds wait for the next refresh while it is deferred: such a world walks every time.
    if (deferred_ || refresh_pending_) return;
    if (gather_bounds_into(*world_, to_bt(low), to_bt(high), gather_room_))
        gathered_ = std::move(gather_room_);
}

void EnginePhysicsWorld::end_gather() const {
    if (gathered_) gather_room_ = std::move(*gathered_);
    gathered_.reset();
}

bool QueryFilter::passes(const btCollisionObject* object) const {
    if (object == skip_a || object == skip_b) return false;
    if (!accept || !*accept) return true;
    auto handle = handle_of(object);
    return !handle || (*accept)(*handle);
}

std::optional<SweepHit> sweep_shape(const btCollisionWorld& world, const btCollisionShape& shape,
                                    const btTransform& from, const btVector3& direction,
                                    float distance, const QueryFilter& filter, bool solid,
                                    const GatheredRegion* gathered) {
    std::optional<SweepHit> best;
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const auto* child = compound.getChildShape(i);
            if (!child->isConvex()) continue;
            sweep_convex(world, gathered, *static_cast<const btConvexShape*>(child),
                         from * compound.getChildTransform(i), direction, distance, filter, solid,
                         best);
        }
    } else if (shape.isConvex()) {
        sweep_convex(world, gathered, static_cast<const btConvexShape&>(shape), from, direction,
                     distance, filter, solid, best);
    }
    return best;
}

// Where a ray from `from` along the unit `dir` first enters the plain box collider of
// `object` within `length` (m), with the entered face's outward normal; none for another shape
// or a ray that starts inside or misses it.
std::optional<std::pair<float, btVector3>> exact_box_hit(const btCollisionObject& object,
                                                         const btVector3& from,
                                                         const btVector3& dir, float length) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return std::nullopt;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const btVector3 a = pose.invXform(from);
    const btVector3 d = pose.getBasis().transpose() * dir;
    float enter = 0.0f, leave = length;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return std::nullopt;
            continue;
        }
        float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (axis < 0) return std::nullopt;
    btVector3 n(0.0f, 0.0f, 0.0f);
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return std::make_pair(enter, pose.getBasis() * n);
}

namespace {

// Rays up to this long (m) find their colliders by bounds rather than by Bullet's ray walk.
constexpr float short_ray = 64.0f;

// Bullet's ray test with plain boxes met exactly: the broadphase walk of `world` along the ray
// from `from` along the unit `dir` over `length` (m), each plain box collider entered by the
// slab test and every other collider by Bullet's own ray cast, all reported to `nearest`.
void nearest_ray_hit(const btCollisionWorld& world, const GatheredRegion* gathered,
                     const btVector3& from, const btVector3& dir, float length,
                     NearestRay& nearest) {
    struct Walk : btBroadphaseRayCallback {
        const btVector3 from;
        const btVector3 dir;
        const float length;
        const btTransform from_pose;
        const btTransform to_pose;
        NearestRay& nearest;

        Walk(const btVector3& f, const btVector3& d, float l, NearestRay& n)
            : from(f),
              dir(d),
              length(l),
              from_pose(btMatrix3x3::getIdentity(), f),
              to_pose(btMatrix3x3::getIdentity(), f + d * l),
              nearest(n) {
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = l;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (nearest.m_closestHitFraction == 0.0f) return false;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!nearest.needsCollision(object->getBroadphaseHandle())) return true;
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
                btCollisionWorld::rayTestSingle(from_pose, to_pose, object, shape,
                                                object->getWorldTransform(), nearest);
                return true;
            }
            const auto exact = exact_box_hit(*object, from, dir, length);
            if (!exact) return true;
            const float fraction = exact->first / length;
            if (fraction < nearest.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult hit(object, nullptr, exact->second, fraction);
                nearest.addSingleResult(hit, true);
                if (nearest.best_object == object) nearest.best_box = exact;
            }
            return true;
        }
    };
    Walk walk(from, dir, length, nearest);
    const btVector3 to = from + dir * length;
    auto* broadphase = const_cast<btCollisionWorld&>(world).getBroadphase();
    if (length > short_ray) {
        broadphase->rayTest(from, to, walk);
        return;
    }
    // A short ray gathers the colliders whose bounds meet the bounds of the ray, and keeps
    // those whose bounds the ray itself crosses: the colliders the ray walk visits.
    struct Bounds : btBroadphaseAabbCallback {
        Walk& walk;
        explicit Bounds(Walk& w) : walk(w) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const btVector3 box[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            btScalar enter = 0.0f;
            if (!btRayAabb2(walk.from, walk.m_rayDirectionInverse, walk.m_signs, box, enter, 0.0f,
                            walk.m_lambda_max)) {
                return true;
            }
            return walk.process(proxy);
        }
    };
    Bounds bounds(walk);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    visit_bounds(world, gathered, low, high, bounds);
}

}  // namespace

std::optional<RayHit> EnginePhysicsWorld::ray(Vec3 origin, Vec3 direction, float max_distance,
                                              const QueryFilter& filter) const {
    auto dir = unit(direction);
    if (!dir) return std::nullopt;
    btVector3 from = to_bt(origin);
    float length = query_length(max_distance);
    const btSphereShape& point = *point_probe_;
    btVector3 ignored;
    // A probe whose centre lies inside a collider reaches more than its radius into it.
    const GatheredRegion* gathered = gathered_ ? &*gathered_ : nullptr;
    contacts_of(*world_, gathered, point, btTransform(btMatrix3x3::getIdentity(), from), filter,
                contact_room_);
    auto inside = first_inside(contact_room_, point_probe_radius, &ignored);
    const btCollisionObject* hit = nullptr;
    float distance = 0.0f;
    btVector3 normal(0.0f, 0.0f, 0.0f);
    if (inside) {
        hit = inside;
    } else if (length > 0.0f) {
        NearestRay nearest(filter);
        nearest_ray_hit(*world_, gathered, from, *dir, length, nearest);
        if (!nearest.best_object) return std::nullopt;
        hit = nearest.best_object;
        distance = nearest.best * length;
        normal = nearest.normal;
        // Bullet's convex ray cast stops up to about a millimetre short of a box, by an amount
        // that depends on where the ray starts; a box face is met exactly instead, so that a
        // ray cast again from a slightly different start finds the same surface.
        auto exact = nearest.best_box ? nearest.best_box : exact_box_hit(*hit, from, *dir, length);
        if (exact) {
            distance = exact->first;
            normal = exact->second;
            const btTransform& pose = hit->getWorldTransform();
            btVector3 local = pose.invXform(from + *dir * distance);
            const auto* box = static_cast<const btBoxShape*>(hit->getCollisionShape());
            const btVector3 half = box->getHalfExtentsWithMargin();
            const btVector3 face = pose.getBasis().transpose() * normal;
            for (int i = 0; i < 3; ++i) {
                if (face[i] > 0.5f) local[i] = half[i];
                if (face[i] < -0.5f) local[i] = -half[i];
            }
            auto handle = handle_of(hit);
            if (!handle) return std::nullopt;
            return RayHit{*handle, from_bt(pose * local), distance,
                          hit_normal(normal, distance, *dir)};
        }
    }
    if (!hit) return std::nullopt;
    auto handle = handle_of(hit);
    if (!handle) return std::nullopt;
    return RayHit{*handle, from_bt(from + *dir * distance), distance,
                  hit_normal(normal, distance, *dir)};
}

std::optional<RayHit> EnginePhysicsWorld::cast_ray(Vec3 origin, Vec3 direction, float max_distance,
                                                   std::optional<BodyHandle> leave_out) const {
    QueryFilter filter;
    if (leave_out) {
        auto it = bodies_.find(*leave_out);
        if (it != bodies_.end()) filter.skip_a = it->second->body.get();
    }
    return ray(origin, direction, max_distance, filter);
}

std::optional<RayHit> EnginePhysicsWorld::cast_ray_filtered(Vec3 origin, Vec3 direction,
                                                            float max_distance,
                                                            BodyFilterRef accept) const {
    QueryFilter filter;
    filter.accept = &accept;
    return ray(origin, direction, max_distance, filter);
}

std::shared_ptr<const BuiltShape> EnginePhysicsWorld::query_shape(const ShapeDesc& shape) const {
    // Vehicles and characters ask again and again with the same few shapes.
    constexpr std::size_t kept = 8;
    if (std::holds_alternative<CompoundShape>(shape)) return build_shape(shape, compounds_);
    for (std::size_t i = 0; i < query_shapes_.size(); ++i) {
        if (query_shapes_[i].first == shape) {
            std::rotate(query_shapes_.begin(), query_shapes_.begin() + i,
                        query_shapes_.begin() + i + 1);
            return query_shapes_.front().second;
        }
    }
    auto built = build_shape(shape, compounds_);
    if (query_shapes_.size() == kept) query_shapes_.pop_back();
    query_shapes_.insert(query_shapes_.begin(), {shape, built});
    return built;
}

std::optional<RayHit> EnginePhysicsWorld::cast_shape(const ShapeDesc& shape, Vec3 position,
                                                     Vec3 direction, float max_distance,
                                                     BodyFilterRef accept) const {
    auto dir = unit(direction);
    if (!dir) return std::nullopt;
    auto built = query_shape(shape);
    QueryFilter filter;
    filter.accept = &accept;
    filter.contacts = &contact_room_;
    auto hit = sweep_shape(
        *world_, *built->root, btTransform(btMatrix3x3::getIdentity(), to_bt(position)), *dir,
        query_length(max_distance), filter, true, gathered_ ? &*gathered_ : nullptr);
    if (!hit) return std::nullopt;
    auto handle = handle_of(hit->object);
    if (!handle) return std::nullopt;
    return RayHit{*handle, from_bt(hit->point), hit->distance,
                  hit_normal(hit->normal, hit->distance, *dir)};
}

void EnginePhysicsWorld::overlapping(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                     const BodyFilterRef* accept,
                                     std::vector<BodyHandle>& found) const {
    auto built = query_shape(shape);
    overlapping(*built->root, btTransform(to_bt(normalised_rotation(rotation)), to_bt(position)),
                accept, found);
}

void EnginePhysicsWorld::overlapping(const btCollisionShape& shape, const btTransform& pose,
                                     const BodyFilterRef* accept,
                                     std::vector<BodyHandle>& found) const {
    found.clear();
    QueryFilter filter;
    filter.accept = accept;
    filter.contacts = &contact_room_;
    touching(*world_, gathered_ ? &*gathered_ : nullptr, shape, pose, filter, found);
    std::sort(found.begin(), found.end());
}

std::vector<BodyHandle> EnginePhysicsWorld::bodies_in_shape(const ShapeDesc& shape, Vec3 position,
                                                            Quat rotation) const {
    std::vector<BodyHandle> found;
    overlapping(shape, position, rotation, nullptr, found);
    return found;
}

std::vector<BodyHandle> EnginePhysicsWorld::bodies_in_shape_filtered(const ShapeDesc& shape,
                                                                     Vec3 position, Quat rotation,
                                                                     BodyFilterRef accept) const {
    std::vector<BodyHandle> found;
    overlapping(shape, position, rotation, &accept, found);
    return found;
}

void EnginePhysicsWorld::bodies_in_shape_into(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                              BodyFilterRef accept,
                                              std::vector<BodyHandle>& found) const {
    overlapping(shape, position, rotation, accept ? &accept : nullptr, found);
}

void EnginePhysicsWorld::bodies_in_ball_into(Vec3 centre, float radius, BodyFilterRef accept,
                                             std::vector<BodyHandle>& found) const {
    // The sphere `build_shape` makes of a `BallShape`, built here: taken from the query shapes,
    // each new radius would push out a kept shape and allocate its own.
    const btSphereShape ball(std::isfinite(radius) && radius > 0.0f ? radius : 0.0f);
    overlapping(ball, btTransform(to_bt(normalised_rotation(Quat{})), to_bt(centre)),
                accept ? &accept : nullptr, found);
}

void EnginePhysicsWorld::penetrations(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                      const BodyFilterRef* accept,
                                      std::vector<Penetration>& found) const {
    found.clear();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        return;
    }
    auto built = query_shape(shape);
    btTransform pose(to_bt(normalised_rotation(rotation)), to_bt(position));
    QueryFilter filter;
    filter.accept = accept;
    contacts_of(*world_, gathered_ ? &*gathered_ : nullptr, *built->root, pose, filter,
                contact_room_);
    for (const ContactHit& contact : contact_room_) {
        auto handle = handle_of(contact.object);
        if (!handle || !(contact.distance < 0.0f)) continue;
        btVector3 direction = contact.normal_from_other;
        float length = direction.length();
        if (!(length > 0.0f) || !std::isfinite(length)) continue;
        found.push_back(Penetration{*handle, -contact.distance, from_bt(direction / length)});
    }
    std::sort(found.begin(), found.end(),
              [](const Penetration& a, const Penetration& b) { return a.body < b.body; });
}

std::vector<Penetration> EnginePhysicsWorld::shape_penetrations(const ShapeDesc& shape,
                                                                Vec3 position,
                                                                Quat rotation) const {
    std::vector<Penetration> found;
    penetrations(shape, position, rotation, nullptr, found);
    return found;
}

std::vector<Penetration> EnginePhysicsWorld::shape_penetrations_filtered(
    const ShapeDesc& shape, Vec3 position, Quat rotation, BodyFilterRef accept) const {
    std::vector<Penetration> found;
    penetrations(shape, position, rotation, &accept, found);
    return found;
}

void EnginePhysicsWorld::shape_penetrations_into(const ShapeDesc& shape, Vec3 position,
                                                 Quat rotation, BodyFilterRef accept,
                                                 std::vector<Penetration>& found) const {
    penetrations(shape, position, rotation, accept ? &accept : nullptr, found);
}

}  // namespace morva::physics
