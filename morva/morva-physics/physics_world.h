#pragma once
// The physics world a game world owns: bodies, characters and their moves, compound shapes,
// the step, and ray, sweep, overlap and penetration queries. It knows nothing of entities. A
// handle the world does not hold is logged ("unknown physics body BodyHandle(n)") and answered
// with a neutral value (zero, identity, none, empty); it never stops the caller.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "morva/morva-physics/physics_types.h"

namespace morva::physics {

/// The physics world behind its operations; one per game world, used from one thread.
class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;

    /// Adds a fixed body.
    virtual BodyHandle add_fixed_body(const ShapeDesc& shape, Vec3 position, Quat rotation) = 0;
    /// Adds a body of the kind with its collider; refreshes.
    virtual BodyHandle add_body(BodyKind kind, const ShapeDesc& shape, Vec3 position,
                                Quat rotation) = 0;
    /// Adds a kinematic character body (identity rotation) in the character collision group.
    virtual BodyHandle add_character(const ShapeDesc& shape, Vec3 position) = 0;
    /// Registers a compound shape once; its index for `CompoundShape`.
    virtual std::uint32_t add_compound(const std::vector<CompoundPiece>& pieces) = 0;
    /// Replaces the body's shape; refreshes.
    virtual void set_body_shape(BodyHandle body, const ShapeDesc& shape) = 0;
    /// A character move with no exclusion, no obstacles and characters solid.
    virtual MoveOutcome move_character_body(BodyHandle body, Vec3 translation, float dt) = 0;
    /// Moves a character by the desired translation (m), sliding, stepping up to 0.3 m and
    /// snapping to the ground; reports where it ends and what supports it.
    virtual MoveOutcome move_character_body_with(BodyHandle body, Vec3 translation, float dt,
                                                 const MoveOptions& options) = 0;
    /// The pose a kinematic body reaches during the next step; other kinds ignore it.
    virtual void set_next_pose(BodyHandle body, Vec3 position, Quat rotation) = 0;
    /// Puts the body at the pose at once and wakes it; refreshes.
    virtual void set_body_pose(BodyHandle body, Vec3 position, Quat rotation) = 0;
    /// `set_body_pose` for each entry in order, one refresh at the end.
    virtual void set_body_poses(const std::vector<PoseUpdate>& poses) = 0;
    /// The body's translation (m).
    virtual Vec3 body_position(BodyHandle body) const = 0;
    /// The body's rotation, normalised.
    virtual Quat body_rotation(BodyHandle body) const = 0;
    /// One simulation step of `dt` seconds under gravity (0, −20, 0).
    virtual void step_physics(float dt) = 0;
    /// Bodies whose colliders intersect the shape at the pose, ascending.
    virtual std::vector<BodyHandle> bodies_in_shape(const ShapeDesc& shape, Vec3 position,
                                                    Quat rotation) const = 0;
    /// As `bodies_in_shape`, accepted bodies only; the predicate is asked before the colliders
    /// are tested, so that bodies it refuses cost no contact test.
    virtual std::vector<BodyHandle> bodies_in_shape_filtered(const ShapeDesc& shape, Vec3 position,
                                                             Quat rotation,
                                                             BodyFilterRef accept) const {
        std::vector<BodyHandle> found = bodies_in_shape(shape, position, rotation);
        if (accept) std::erase_if(found, [&accept](BodyHandle b) { return !accept(b); });
        return found;
    }
    /// As `bodies_in_shape_filtered` (every body when `accept` is empty), into `found`: cleared
    /// first and its room kept, so that a caller's steady queries allocate nothing.
    virtual void bodies_in_shape_into(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                      BodyFilterRef accept, std::vector<BodyHandle>& found) const {
        found = accept ? bodies_in_shape_filtered(shape, position, rotation, accept)
                       : bodies_in_shape(shape, position, rotation);
    }
    /// As `bodies_in_shape_into` for a `BallShape` of `radius` (m) at `centre`. A world may
    /// build the ball in place rather than keep it among its query shapes, so that a caller
    /// whose radius changes from call to call (a reach that grows with a speed) allocates
    /// nothing either.
    virtual void bodies_in_ball_into(Vec3 centre, float radius, BodyFilterRef accept,
                                     std::vector<BodyHandle>& found) const {
        bodies_in_shape_into(BallShape{radius}, centre, Quat{}, accept, found);
    }
    /// The first body along the ray (`max_distance` in m), leaving out `leave_out`.
    virtual std::optional<RayHit> cast_ray(Vec3 origin, Vec3 direction, float max_distance,
                                           std::optional<BodyHandle> leave_out) const = 0;
    /// The first body along the ray that the predicate accepts.
    virtual std::optional<RayHit> cast_ray_filtered(Vec3 origin, Vec3 direction, float max_distance,
                                                    BodyFilterRef accept) const = 0;
    /// The first accepted body that the shape, swept from `position` without rotation, meets.
    virtual std::optional<RayHit> cast_shape(const ShapeDesc& shape, Vec3 position, Vec3 direction,
                                             float max_distance, BodyFilterRef accept) const = 0;
    /// Bodies that the shape at the pose penetrates, ascending by body.
    virtual std::vector<Penetration> shape_penetrations(const ShapeDesc& shape, Vec3 position,
                                                        Quat rotation) const = 0;
    /// As `shape_penetrations`, accepted bodies only.
    virtual std::vector<Penetration> shape_penetrations_filtered(const ShapeDesc& shape,
                                                                 Vec3 position, Quat rotation,
                                                                 BodyFilterRef accept) const = 0;
    /// As `shape_penetrations_filtered` (every body when `accept` is empty), into `found`:
    /// cleared first and its room kept.
    virtual void shape_penetrations_into(const ShapeDesc& shape, Vec3 position, Quat rotation,
                                         BodyFilterRef accept,
                                         std::vector<Penetration>& found) const {
        found = accept ? shape_penetrations_filtered(shape, position, rotation, accept)
                       : shape_penetrations(shape, position, rotation);
    }
    /// Adds to a dynamic body's linear velocity (m/s); non-finite changes are ignored.
    virtual void add_body_velocity(BodyHandle body, Vec3 change) = 0;
    /// Sets a dynamic body's linear velocity (m/s); non-finite values are ignored.
    virtual void set_body_velocity(BodyHandle body, Vec3 velocity) = 0;
    /// The body's linear velocity (m/s); zero for a fixed body.
    virtual Vec3 body_velocity(BodyHandle body) const = 0;
    /// Whether the body is awake; false for a fixed body.
    virtual bool is_body_awake(BodyHandle body) const = 0;
    /// The world-space bounding box of the body's collider.
    virtual Bounds body_bounds(BodyHandle body) const = 0;
    /// Removes the body; an unknown handle does nothing.
    virtual void remove_body(BodyHandle body) = 0;
    /// Wakes a dynamic body.
    virtual void wake_body(BodyHandle body) = 0;
    /// Keeps a moving body on its XY plane: no translation along z, no turning about x or y.
    /// Nothing for a fixed body or one already locked.
    virtual void lock_to_plane(BodyHandle body) {}
    /// How many body pairs the broad phase holds for contact tests (bodies whose bounds meet
    /// and whose contact can move one of them).
    virtual std::size_t contact_pair_count() const { return 0; }
    /// Defers refreshes while on; switching it off runs one refresh if any was deferred.
    virtual void set_deferred_updates(bool deferred) = 0;
    /// Walks the broadphase once for the box from `low` to `high` (m). Until `end_gather`, the
    /// next gather or any change to the bodies, queries whose bounds lie inside the box take
    /// their candidate colliders from that walk instead of walking again; answers stay the same.
    virtual void gather_region(Vec3 low, Vec3 high) const {}
    /// Drops the gathered region.
    virtual void end_gather() const {}
};

/// A new empty physics world on the rigid-body engine.
std::unique_ptr<PhysicsWorld> new_physics_world();

/// Sends the engine's own heap allocations, which it makes without `operator new`, through
/// `allocate` and `release`, so that a heap test counts them with the rest. Memory the engine
/// took before is released through `release` as well: both must pair with `std::malloc` and
/// `std::free`.
void route_engine_allocations(void* (*allocate)(std::size_t), void (*release)(void*));

}  // namespace morva::physics
