#pragma once
// Internal to morva-physics (never included outside its .cpp files): the physics world on
// Bullet. Each body is a btRigidBody with one collider; its user pointer names its `BodyEntry`.
// Temporary obstacles of a character move live in a scratch collision world of their own, so
// queries of the main world never see them.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "morva/morva-physics/physics_world.h"

namespace morva::physics {

/// A built shape with the child shapes it owns (for compounds).
struct BuiltShape {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> children;
};

/// Radius of the probe that tests whether a ray starts inside a collider (m).
inline constexpr float point_probe_radius = 1.0e-3f;

/// Bullet's collision group bits: moving bodies are in every group; characters are group 2,
/// fixed bodies group 4.
inline constexpr int all_groups = -1;
inline constexpr int character_group = 2;
inline constexpr int fixed_group = 4;

/// One body of the world.
struct BodyEntry {
    BodyHandle handle = 0;
    BodyKind kind = BodyKind::fixed;
    std::shared_ptr<const BuiltShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    /// Bullet collision group: `all_groups`, `character_group` for a character or
    /// `fixed_group` for a fixed body.
    int group = all_groups;
    /// Added while refreshes were deferred: out of the Bullet world until the next refresh.
    bool hidden = false;
    /// Kept on its XY plane: velocities set on it lose their z.
    bool plane_locked = false;
};

/// Turns Bullet's vector into ours and back.
inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 from_bt(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat from_bt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}; }

/// The quaternion divided by its length; the identity when that is zero or not finite.
Quat normalised_rotation(Quat q);

/// The compound table: registered pieces and their plain built shape.
struct CompoundEntry {
    std::vector<CompoundPiece> pieces;
    std::shared_ptr<const BuiltShape> shape;
};

/// Builds shapes from descriptions; compounds come from the table.
std::shared_ptr<const BuiltShape> build_shape(const ShapeDesc& desc,
                                              const std::vector<CompoundEntry>& compounds);
/// Builds a compound from its pieces, rounded by `border_radius` when it is above 0.
std::shared_ptr<const BuiltShape> build_compound(const std::vector<CompoundPiece>& pieces,
                                                 float border_radius);

/// The deepest contact a query shape makes with one collider.
struct ContactHit {
    const btCollisionObject* object = nullptr;
    float distance = 0.0f;
    btVector3 point_on_other;
    btVector3 normal_from_other;
};

/// Which colliders a query may report, besides temporary obstacles (never reported).
struct QueryFilter {
    /// Colliders left out.
    const btCollisionObject* skip_a = nullptr;
    const btCollisionObject* skip_b = nullptr;
    /// Bullet's group test for the query.
    int group = all_groups;
    int mask = all_groups;
    /// Asked for each remaining candidate body.
    const BodyFilterRef* accept = nullptr;
    /// Room for the contacts the query finds, kept by the world so that its steady queries
    /// allocate nothing; none: the query takes room of its own.
    std::vector<ContactHit>* contacts = nullptr;

    /// Whether the collider passes the filter (obstacles pass: callers decide on them).
    bool passes(const btCollisionObject* object) const;
};

/// The handle a collider carries; none for a temporary obstacle.
std::optional<BodyHandle> handle_of(const btCollisionObject* object);

/// One collider a broadphase walk found, with its broadphase bounds as they were then (they
/// change only where the gathered region is dropped).
struct GatheredObject {
    btVector3 low;
    btVector3 high;
    btCollisionObject* object = nullptr;
    btBroadphaseProxy* proxy = nullptr;
};

/// The colliders one broadphase walk found for a box, for the queries whose bounds it holds.
struct GatheredRegion {
    btVector3 low;
    btVector3 high;
    std::vector<GatheredObject> objects;
};

/// One broadphase walk of `world` for the box from `low` to `high`; none when the box is empty
/// or not a number. It holds while no body of `world` changes.
std::optional<GatheredRegion> gather_bounds(const btCollisionWorld& world, const btVector3& low,
                                            const btVector3& high);

/// The same walk into `region`, its list's room kept: false, and the list empty, when the box
/// is empty or not a number.
bool gather_bounds_into(const btCollisionWorld& world, const btVector3& low, const btVector3& high,
                        GatheredRegion& region);

/// Whether the gathered box holds the box from `low` to `high` (false when either is NaN).
bool gathered_holds(const GatheredRegion& gathered, const btVector3& low, const btVector3& high);

/// Hands `callback` the colliders of `world` whose bounds may meet the box from `low` to
/// `high`: those of `gathered` whose bounds meet it when its box holds the query's, else those
/// of a broadphase walk.
void visit_bounds(const btCollisionWorld& world, const GatheredRegion* gathered,
                  const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback);

/// A hit of a sweep through the colliders of one or more collision worlds.
struct SweepHit {
    const btCollisionObject* object = nullptr;
    /// Distance travelled along the unit direction (m).
    float distance = 0.0f;
    btVector3 point;
    /// Unit normal on the hit collider (pointing away from it).
    btVector3 normal;
    /// The sweep started inside the collider.
    bool started_inside = false;
};

/// The nearest hit of `shape` swept from `from` along the unit `direction` over `distance`
/// (m) through `world`. A solid sweep that starts inside a collider hits it at 0; a sweep that
/// is not solid passes out of what it starts in. Ties go to the lower handle, obstacles last.
std::optional<SweepHit> sweep_shape(const btCollisionWorld& world, const btCollisionShape& shape,
                                    const btTransform& from, const btVector3& direction,
                                    float distance, const QueryFilter& filter, bool solid = true,
                                    const GatheredRegion* gathered = nullptr);

/// What `pair_cast` found: a hit, a miss, or a pair it leaves to Bullet's own cast.
enum class PairCast { hit, missed, bullet };

/// A hit of one pair of a convex cast.
struct PairCastHit {
    /// The fraction of the move at which the shapes come within a millimetre.
    float fraction = 1.0f;
    /// Unit normal from the collider towards the mover.
    btVector3 normal;
    /// The point on the collider's surface nearest the mover there.
    btVector3 point;
};

/// Bullet's convex casts of `shape` moved from `from` to `to`, one collider at a time (what
/// Bullet's `objectQuerySingle` finds for the pair), in closed form for a capsule or ball that
/// does not turn against a box, a capsule or a ball; `bullet` for every other pair, for
/// capsules whose core is under a centimetre long, and where the cores come too close to call.
class PairCaster {
  public:
    PairCaster(const btConvexShape& shape, const btTransform& from, const btTransform& to);
    PairCast cast(const btCollisionObject& object, PairCastHit& hit) const;

  private:
    /// A capsule or ball that does not turn, still or moving, is a mover this casts.
    enum class Mover { unknown, still, moving } mover_ = Mover::unknown;
    /// The ends of the mover's core where it starts, and its motion (m).
    btVector3 a_, b_, motion_;
    /// The mover's margin (m).
    float margin_ = 0.0f;
};

/// Bullet's velocity (m) and spin (rad) of the move from `from` to `to` over a unit of time, as
/// `btTransformUtil::calculateVelocity` gives them; at once where neither pose is turned.
void unit_motion(const btTransform& from, const btTransform& to, btVector3& velocity,
                 btVector3& spin);

/// The gap (m) between two convex shapes at their poses, their cores' distance less their
/// margins, in closed form for a capsule or ball against a box, a capsule or a ball, either way
/// round; none for other pairs, for capsules whose core is under a centimetre long, and where the
/// cores come too close to call.
std::optional<float> closed_gap(const btConvexShape& a, const btTransform& pose_a,
                                const btConvexShape& b, const btTransform& pose_b);

/// One cast of a `PairCaster`.
PairCast pair_cast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                   const btCollisionObject& object, PairCastHit& hit);

/// Whether `candidate` is nearer than `best` (equal distances: the lower handle).
bool nearer(const SweepHit& candidate, const std::optional<SweepHit>& best);

/// The broad phase of the main world: a body's first bounds already hold the contact margin
/// that a refresh of its bounds adds, so a body that never moves is never placed again.
/// Its box walks (every overlap, contact and sweep query's broad phase) go down both trees with
/// one stack it keeps, where Bullet's own walk makes a stack each time and grows it on the heap
/// past 64 nodes; a walk that starts inside another's callback makes its own.
class PaddedBroadphase final : public btDbvtBroadphase {
  public:
    btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shape_type,
                                   void* user, int group, int mask,
                                   btDispatcher* dispatcher) override;
    void aabbTest(const btVector3& low, const btVector3& high,
                  btBroadphaseAabbCallback& callback) override;

  private:
    btNodeStack walk_stack_;
    bool walking_ = false;
};

/// The Bullet physics world.
class EnginePhysicsWorld final : public PhysicsWorld {
  public:
    EnginePhysicsWorld();
    ~EnginePhysicsWorld() override;

    BodyHandle add_fixed_body(const ShapeDesc& shape, Vec3 position, Quat rotation) override;
    BodyHandle add_body(BodyKind kind, const ShapeDesc& shape, Vec3 position,
                        Quat rotation) override;
    BodyHandle add_character(const ShapeDesc& shape, Vec3 position) override;
    std::uint32_t add_compound(const std::vector<CompoundPiece>& pieces) override;
    void set_body_shape(BodyHandle body, const ShapeDesc& shape) override;
    MoveOutcome move_character_body(BodyHandle body, Vec3 translation, float dt) override;
    MoveOutcome move_character_body_with(BodyHandle body, Vec3 translation, float dt,
                                         const MoveOptions& options) override;
    void set_next_pose(BodyHandle body, Vec3 position, Quat rotation) override;
    void set_body_pose(BodyHandle body, Vec3 position, Quat rotation) override;
    void set_body_poses(const std::vector<PoseUpdate>& poses) override;
    Vec3 body_position(BodyHandle body) const override;
    Quat body_rotation(BodyHandle body) const override;
    void step_physics(float dt) override;
    std::vector<BodyHandle> bodies_in_shape(const ShapeDesc& shape, Vec3 position,
                                            Quat rotation) const override;
    std::vector<BodyHandle> bodies_in_shape_filtered(const ShapeDesc& shape, Vec3 position,
                                                     Quat rotation,
                                                     BodyFilterRef accept) const override;
    void bodies_in_shape_into(const ShapeDesc& shape, Vec3 position, Quat rotation,
                              BodyFilterRef accept, std::vector<BodyHandle>& found) const override;
    void bodies_in_ball_into(Vec3 centre, float radius, BodyFilterRef accept,
                             std::vector<BodyHandle>& found) const override;
    std::optional<RayHit> cast_ray(Vec3 origin, Vec3 direction, float max_distance,
                                   std::optional<BodyHandle> leave_out) const override;
    std::optional<RayHit> cast_ray_filtered(Vec3 origin, Vec3 direction, float max_distance,
                                            BodyFilterRef accept) const override;
    std::optional<RayHit> cast_shape(const ShapeDesc& shape, Vec3 position, Vec3 direction,
                                     float max_distance, BodyFilterRef accept) const override;
    std::vector<Penetration> shape_penetrations(const ShapeDesc& shape, Vec3 position,
                                                Quat rotation) const override;
    std::vector<Penetration> shape_penetrations_filtered(const ShapeDesc& shape, Vec3 position,
                                                         Quat rotation,
                                                         BodyFilterRef accept) const override;
    void shape_penetrations_into(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                 BodyFilterRef accept,
                                 std::vector<Penetration>& found) const override;
    void add_body_velocity(BodyHandle body, Vec3 change) override;
    void set_body_velocity(BodyHandle body, Vec3 velocity) override;
    Vec3 body_velocity(BodyHandle body) const override;
    bool is_body_awake(BodyHandle body) const override;
    Bounds body_bounds(BodyHandle body) const override;
    void remove_body(BodyHandle body) override;
    void wake_body(BodyHandle body) override;
    void lock_to_plane(BodyHandle body) override;
    std::size_t contact_pair_count() const override;
    void set_deferred_updates(bool deferred) override;
    void gather_region(Vec3 low, Vec3 high) const override;
    void end_gather() const override;

  private:
    /// Adds a body of Bullet collision group `group`.
    BodyHandle add_entry(BodyKind kind, const ShapeDesc& shape, Vec3 position, Quat rotation,
                         int group);
    BodyEntry* find(BodyHandle handle) const;
    void refresh();
    /// Puts the bodies added under deferral into the broad phase.
    void show_hidden();
    /// Refreshes the broad-phase bounds of a body that is in it.
    void refresh_bounds(BodyEntry& entry);
    void place(BodyEntry& entry, const btTransform& pose);
    std::optional<RayHit> ray(Vec3 origin, Vec3 direction, float max_distance,
                              const QueryFilter& filter) const;
    void penetrations(const ShapeDesc& shape, Vec3 position, Quat rotation,
                      const BodyFilterRef* accept, std::vector<Penetration>& found) const;
    /// The bodies the shape touches at the pose, ascending, into `found` (cleared first).
    void overlapping(const ShapeDesc& shape, Vec3 position, Quat rotation,
                     const BodyFilterRef* accept, std::vector<BodyHandle>& found) const;
    /// The same for a shape already built.
    void overlapping(const btCollisionShape& shape, const btTransform& pose,
                     const BodyFilterRef* accept, std::vector<BodyHandle>& found) const;
    /// The built shape of a query: plain shapes come from a small cache of the latest ones.
    std::shared_ptr<const BuiltShape> query_shape(const ShapeDesc& shape) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PaddedBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    /// Scratch world for the temporary obstacles of one character move.
    std::unique_ptr<btDbvtBroadphase> obstacle_broadphase_;
    std::unique_ptr<btCollisionWorld> obstacle_world_;
    std::unordered_map<BodyHandle, std::unique_ptr<BodyEntry>> bodies_;
    std::vector<CompoundEntry> compounds_;
    /// The plain shapes queried lately, most recent first.
    mutable std::vector<std::pair<ShapeDesc, std::shared_ptr<const BuiltShape>>> query_shapes_;
    /// The region gathered for the queries of one caller; dropped when a body changes.
    mutable std::optional<GatheredRegion> gathered_;
    /// The room of the region last dropped by `end_gather`, and of a character move's region,
    /// kept so that a steady tick's gathers and moves allocate nothing.
    mutable GatheredRegion gather_room_;
    GatheredRegion move_room_;
    /// The contacts of the query under way (see `QueryFilter::contacts`).
    mutable std::vector<ContactHit> contact_room_;
    /// The small ball that tests whether a ray starts inside a collider.
    std::unique_ptr<btSphereShape> point_probe_;
    /// Bodies added under deferral, shown at the next refresh.
    std::vector<BodyHandle> hidden_;
    BodyHandle next_handle_ = 0;
    float time_step_ = 1.0f / 60.0f;
    bool deferred_ = false;
    bool refresh_pending_ = false;
};

}  // namespace morva::physics
