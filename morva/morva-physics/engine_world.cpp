// Bodies, poses, velocities, the step and deferred refreshes of the Bullet physics world.

#include "morva/morva-physics/engine_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "morva/morva-rotation/vec3_math.h"

namespace morva::physics {

namespace {

constexpr float gravity_y = -20.0f;

void report_unknown(BodyHandle handle) {
    std::fprintf(stderr, "internal error: unknown physics body %s\n",
                 body_handle_text(handle).c_str());
}

btTransform pose_of(Vec3 position, Quat rotation) {
    return btTransform(to_bt(normalised_rotation(rotation)), to_bt(position));
}

// Contacts of a character with fixed bodies and other characters, and of two fixed bodies,
// move nothing (neither side responds to them), so such bodies never become broadphase pairs:
// a map of many fixed tiles holds no pairs at all. Queries ignore pairs.
int pair_mask(const BodyEntry& entry) {
    if (entry.kind == BodyKind::fixed) return all_groups & ~character_group & ~fixed_group;
    if (entry.group == character_group) return all_groups & ~character_group;
    return all_groups;
}

// A fixed scramble of handles: the order in which a batch's bodies enter the broad phase. Its
// tree grows by insertion, and inserting neighbours one after another (a map's tiles row by
// row) would make it deep; scattered insertion keeps it shallow.
std::uint64_t scrambled(BodyHandle handle) {
    std::uint64_t z = static_cast<std::uint64_t>(handle) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

bool in_world(const BodyEntry& entry) { return entry.body->getBroadphaseHandle() != nullptr; }

void wake(btRigidBody& body) {
    body.forceActivationState(body.isKinematicObject() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
}

}  // namespace

btBroadphaseProxy* PaddedBroadphase::createProxy(const btVector3& low, const btVector3& high,
                                                  int shape_type, void* user, int group, int mask,
                                                  btDispatcher* dispatcher) {
    // The margin Bullet adds whenever it refreshes a body's bounds.
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold,
                        gContactBreakingThreshold);
    return btDbvtBroadphase::createProxy(low - pad, high + pad, shape_type, user, group, mask,
                                         dispatcher);
}

void PaddedBroadphase::aabbTest(const btVector3& low, const btVector3& high,
                                btBroadphaseAabbCallback& callback) {
    if (walking_) {
        btDbvtBroadphase::aabbTest(low, high, callback);
        return;
    }
    // Each leaf the box meets, to the callback, as Bullet's walk does.
    struct Leaves : btDbvt::ICollide {
        btBroadphaseAabbCallback& callback;
        explicit Leaves(btBroadphaseAabbCallback& c) : callback(c) {}
        void Process(const btDbvtNode* leaf) override {
            callback.process(static_cast<btDbvtProxy*>(leaf->data));
        }
    };
    struct Walking {
        bool& flag;
        explicit Walking(bool& f) : flag(f) { flag = true; }
        ~Walking() { flag = false; }
    };
    const Walking walking(walking_);
    Leaves leaves(callback);
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
    m_sets[0].collideTVNoStackAlloc(m_sets[0].m_root, bounds, walk_stack_, leaves);
    m_sets[1].collideTVNoStackAlloc(m_sets[1].m_root, bounds, walk_stack_, leaves);
}

void route_engine_allocations(void* (*allocate)(std::size_t), void (*release)(void*)) {
    btAlignedAllocSetCustom(allocate, release);
}

Quat normalised_rotation(Quat q) {
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 0.0f) || !std::isfinite(length)) return Quat{};
    return Quat{q.x / length, q.y / length, q.z / length, q.w / length};
}

EnginePhysicsWorld::EnginePhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<PaddedBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      obstacle_broadphase_(std::make_unique<btDbvtBroadphase>()),
      obstacle_world_(std::make_unique<btCollisionWorld>(
          dispatcher_.get(), obstacle_broadphase_.get(), configuration_.get())),
      point_probe_(std::make_unique<btSphereShape>(point_probe_radius)) {
    world_->setGravity(btVector3(0.0f, gravity_y, 0.0f));
    // Results must not depend on the order bodies were added in: no random solver order.
    world_->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Only awake bodies have their bounds refreshed by a step or a refresh: fixed bodies sleep
    // for good, and the few places that move or reshape a body refresh its bounds themselves,
    // so a world of many fixed tiles pays nothing for them per step.
    world_->setForceUpdateAllAabbs(false);
    refresh();
}

EnginePhysicsWorld::~EnginePhysicsWorld() {
    for (auto& [handle, entry] : bodies_) {
        if (in_world(*entry)) world_->removeRigidBody(entry->body.get());
    }
}

BodyEntry* EnginePhysicsWorld::find(BodyHandle handle) const {
    auto it = bodies_.find(handle);
    if (it == bodies_.end()) {
        report_unknown(handle);
        return nullptr;
    }
    return it->second.get();
}

void EnginePhysicsWorld::refresh() {
    // Every change of a body passes here or through `place`: a gathered region is stale.
    end_gather();
    if (deferred_) {
        refresh_pending_ = true;
        return;
    }
    show_hidden();
    world_->updateAabbs();
    world_->computeOverlappingPairs();
}

void EnginePhysicsWorld::show_hidden() {
    if (hidden_.empty()) return;
    std::vector<std::pair<std::uint64_t, BodyEntry*>> shown;
    shown.reserve(hidden_.size());
    for (BodyHandle handle : hidden_) {
        auto it = bodies_.find(handle);
        if (it != bodies_.end() && it->second->hidden) shown.emplace_back(scrambled(handle), it->second.get());
    }
    hidden_.clear();
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, entry] : shown) {
        entry->hidden = false;
        world_->addRigidBody(entry->body.get(), entry->group, pair_mask(*entry));
    }
}

void EnginePhysicsWorld::refresh_bounds(BodyEntry& entry) {
    if (in_world(entry)) world_->updateSingleAabb(entry.body.get());
}

void EnginePhysicsWorld::set_deferred_updates(bool deferred) {
    end_gather();
    deferred_ = deferred;
    // While deferred, new bodies are not tested against the tree one by one as they are added:
    // the batch's refresh pairs them all in one walk of the tree.
    if (deferred) broadphase_->m_deferedcollide = true;
    if (!deferred && refresh_pending_) {
        refresh_pending_ = false;
        refresh();
    }
    if (!deferred) broadphase_->m_deferedcollide = false;
}

void EnginePhysicsWorld::step_physics(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    time_step_ = dt;
    end_gather();
    show_hidden();
    if (dt > 0.0f) {
        world_->stepSimulation(dt, 0);
    } else {
        world_->updateAabbs();
        world_->computeOverlappingPairs();
    }
    refresh_pending_ = false;
}

BodyHandle EnginePhysicsWorld::add_fixed_body(const ShapeDesc& shape, Vec3 position,
                                              Quat rotation) {
    return add_body(BodyKind::fixed, shape, position, rotation);
}

BodyHandle EnginePhysicsWorld::add_body(BodyKind kind, const ShapeDesc& shape, Vec3 position,
                                        Quat rotation) {
    return add_entry(kind, shape, position, rotation,
                     kind == BodyKind::fixed ? fixed_group : all_groups);
}

BodyHandle EnginePhysicsWorld::add_entry(BodyKind kind, const ShapeDesc& shape, Vec3 position,
                                         Quat rotation, int group) {
    BodyHandle handle = next_handle_++;
    auto entry = std::make_unique<BodyEntry>();
    entry->handle = handle;
    entry->kind = kind;
    entry->group = group;
    entry->shape = build_shape(shape, compounds_);
    btTransform pose = pose_of(position, rotation);
    btCollisionShape* collider = entry->shape->root.get();
    float mass = 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (kind == BodyKind::dynamic) {
        // Density 1: the mass is the shape's volume, estimated from its bounding box.
        btVector3 lo, hi;
        collider->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        mass = std::max(size.x() * size.y() * size.z(), 1e-6f);
        collider->calculateLocalInertia(mass, inertia);
    }
    entry->motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, entry->motion.get(), collider, inertia);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    entry->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *entry->body;
    body.setUserPointer(entry.get());
    if (kind == BodyKind::kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    if (kind == BodyKind::dynamic) {
        btVector3 centre;
        float radius = 0.0f;
        collider->getBoundingSphere(centre, radius);
        body.setCcdMotionThreshold(radius * 0.5f);
        body.setCcdSweptSphereRadius(radius * 0.4f);
    }
    if (deferred_) {
        // Out of the broad phase, so hidden from queries and contacts, until the batch's
        // refresh puts it in.
        entry->hidden = true;
        hidden_.push_back(handle);
    } else {
        world_->addRigidBody(&body, entry->group, pair_mask(*entry));
    }
    bodies_.emplace(handle, std::move(entry));
    refresh();
    return handle;
}

BodyHandle EnginePhysicsWorld::add_character(const ShapeDesc& shape, Vec3 position) {
    return add_entry(BodyKind::kinematic, shape, position, Quat{}, character_group);
}

std::uint32_t EnginePhysicsWorld::add_compound(const std::vector<CompoundPiece>& pieces) {
    compounds_.push_back(CompoundEntry{pieces, build_compound(pieces, 0.0f)});
    return static_cast<std::uint32_t>(compounds_.size() - 1);
}

void EnginePhysicsWorld::set_body_shape(BodyHandle handle, const ShapeDesc& shape) {
    BodyEntry* entry = find(handle);
    if (!entry) return;
    auto built = build_shape(shape, compounds_);
    entry->body->setCollisionShape(built->root.get());
    entry->shape = std::move(built);
    refresh_bounds(*entry);
    refresh();
}

void EnginePhysicsWorld::place(BodyEntry& entry, const btTransform& pose) {
    end_gather();
    entry.body->setWorldTransform(pose);
    entry.body->setInterpolationWorldTransform(pose);
    entry.motion->setWorldTransform(pose);
    refresh_bounds(entry);
}

void EnginePhysicsWorld::set_next_pose(BodyHandle handle, Vec3 position, Quat rotation) {
    BodyEntry* entry = find(handle);
    if (!entry || entry->kind != BodyKind::kinematic) return;
    btTransform next = pose_of(position, rotation);
    btTransform held;
    entry->motion->getWorldTransform(held);
    if (held == next) return;
    entry->motion->setWorldTransform(next);
    wake(*entry->body);
}

void EnginePhysicsWorld::set_body_pose(BodyHandle handle, Vec3 position, Quat rotation) {
    // As `set_body_poses` places each pose, without a list of one.
    if (BodyEntry* entry = find(handle)) {
        place(*entry, pose_of(position, rotation));
        wake(*entry->body);
    }
    refresh();
}

void EnginePhysicsWorld::set_body_poses(const std::vector<PoseUpdate>& poses) {
    for (const PoseUpdate& update : poses) {
        BodyEntry* entry = find(update.body);
        if (!entry) continue;
        place(*entry, pose_of(update.position, update.rotation));
        wake(*entry->body);
    }
    refresh();
}

Vec3 EnginePhysicsWorld::body_position(BodyHandle handle) const {
    const BodyEntry* entry = find(handle);
    return entry ? from_bt(entry->body->getWorldTransform().getOrigin()) : Vec3{};
}

Quat EnginePhysicsWorld::body_rotation(BodyHandle handle) const {
    const BodyEntry* entry = find(handle);
    if (!entry) return Quat{};
    return normalised_rotation(from_bt(entry->body->getWorldTransform().getRotation()));
}

void EnginePhysicsWorld::add_body_velocity(BodyHandle handle, Vec3 change) {
    BodyEntry* entry = find(handle);
    if (!entry || entry->kind != BodyKind::dynamic || !finite(change)) return;
    btVector3 current = entry->body->getLinearVelocity();
    btVector3 next = current + to_bt(change);
    if (entry->plane_locked) next.setZ(0);
    if (next == current) return;
    entry->body->setLinearVelocity(next);
    wake(*entry->body);
}

void EnginePhysicsWorld::lock_to_plane(BodyHandle handle) {
    BodyEntry* entry = find(handle);
    if (!entry || entry->kind == BodyKind::fixed) return;
    entry->plane_locked = true;
    entry->body->setLinearFactor(btVector3(1, 1, 0));
    entry->body->setAngularFactor(btVector3(0, 0, 1));
}

void EnginePhysicsWorld::set_body_velocity(BodyHandle handle, Vec3 velocity) {
    BodyEntry* entry = find(handle);
    if (!entry || entry->kind != BodyKind::dynamic || !finite(velocity)) return;
    btVector3 next = to_bt(velocity);
    if (entry->plane_locked) next.setZ(0);
    if (entry->body->getLinearVelocity() == next) return;
    entry->body->setLinearVelocity(next);
    wake(*entry->body);
}

Vec3 EnginePhysicsWorld::body_velocity(BodyHandle handle) const {
    const BodyEntry* entry = find(handle);
    if (!entry || entry->kind == BodyKind::fixed) return Vec3{};
    return from_bt(entry->body->getLinearVelocity());
}

bool EnginePhysicsWorld::is_body_awake(BodyHandle handle) const {
    const BodyEntry* entry = find(handle);
    if (!entry || entry->kind == BodyKind::fixed) return false;
    return entry->body->isActive();
}

Bounds EnginePhysicsWorld::body_bounds(BodyHandle handle) const {
    const BodyEntry* entry = find(handle);
    if (!entry) return Bounds{};
    btVector3 lo, hi;
    entry->body->getCollisionShape()->getAabb(entry->body->getWorldTransform(), lo, hi);
    return Bounds{from_bt(lo), from_bt(hi)};
}

void EnginePhysicsWorld::remove_body(BodyHandle handle) {
    auto it = bodies_.find(handle);
    if (it == bodies_.end()) return;
    if (in_world(*it->second)) world_->removeRigidBody(it->second->body.get());
    bodies_.erase(it);
    refresh();
}

void EnginePhysicsWorld::wake_body(BodyHandle handle) {
    BodyEntry* entry = find(handle);
    if (entry && entry->kind == BodyKind::dynamic) wake(*entry->body);
}

std::size_t EnginePhysicsWorld::contact_pair_count() const {
    return static_cast<std::size_t>(
        broadphase_->getOverlappingPairCache()->getNumOverlappingPairs());
}

MoveOutcome EnginePhysicsWorld::move_character_body(BodyHandle handle, Vec3 translation, float dt) {
    return move_character_body_with(handle, translation, dt, MoveOptions{});
}

std::unique_ptr<PhysicsWorld> new_physics_world() { return std::make_unique<EnginePhysicsWorld>(); }

}  // namespace morva::physics
