/*
 * Wraps a physics world in a call counter. A test hands the wrapper to a World as its physics,
 * keeps a raw pointer to it, and reads or clears the public call map between steps. Operations
 * that may change the simulation raise a count under their own name before being forwarded, while
 * the const queries are forwarded uncounted. Arguments and results pass through unaltered, so
 * handles and poses are those of the real world.
 */
#pragma once
// A physics world that forwards every call to the real one and counts the calls that change
// bodies, so that tests can tell an edit that touches the physics world from one that does not.

#include <map>
#include <memory>
#include <string>

#include "morva/morva-physics/physics_world.h"

namespace morva::world::scene::testing {

using namespace physics;

// An override that forwards without counting hides its operation from tests that expect no calls,
// so a new mutating operation needs both lines. The key is the method's name, and tests compare
// against these strings.
class CountingPhysics : public PhysicsWorld {
  public:
    CountingPhysics() : real_(new_physics_world()) {}

    /// Calls made, by operation name.
    std::map<std::string, int> calls;
    /// All calls made.
    int total() const {
        // An empty map gives 0, so clearing the calls restarts the total. Keys present with a
        // count of 0 add nothing here, but they do make a comparison of whole maps fail.
        int n = 0;
        for (const auto& [name, count] : calls) n += count;
        return n;
    }

    BodyHandle add_fixed_body(const ShapeDesc& s, Vec3 p, Quat r) override {
        // The count rises before the forward, so a call that throws is still counted.
        ++calls["add_fixed_body"];
        return real_->add_fixed_body(s, p, r);
    }
    BodyHandle add_body(BodyKind k, const ShapeDesc& s, Vec3 p, Quat r) override {
        // Fixed bodies made through add_fixed_body have their own key, so a test can tell which
        // way a body was added.
        ++calls["add_body"];
        return real_->add_body(k, s, p, r);
    }
    BodyHandle add_character(const ShapeDesc& s, Vec3 p) override {
        ++calls["add_character"];
        return real_->add_character(s, p);
    }
    std::uint32_t add_compound(const std::vector<CompoundPiece>& pieces) override {
        // Counted although it makes a shape and not a body. This lets a test see whether a
        // compound was built again or reused.
        ++calls["add_compound"];
        return real_->add_compound(pieces);
    }
    void set_body_shape(BodyHandle b, const ShapeDesc& s) override {
        ++calls["set_body_shape"];
        real_->set_body_shape(b, s);
    }
    MoveOutcome move_character_body(BodyHandle b, Vec3 t, float dt) override {
        // The plain move and the one with options have separate keys, so a test about character
        // movement has to name the right one, or use the total.
        ++calls["move_character_body"];
        return real_->move_character_body(b, t, dt);
    }
    MoveOutcome move_character_body_with(BodyHandle b, Vec3 t, float dt,
                                         const MoveOptions& o) override {
        ++calls["move_character_body_with"];
        return real_->move_character_body_with(b, t, dt, o);
    }
    void set_next_pose(BodyHandle b, Vec3 p, Quat r) override {
        // Kept apart from set_body_pose, because tests tell a kinematic target from a teleport by
        // which of the two keys appears.
        ++calls["set_next_pose"];
        real_->set_next_pose(b, p, r);
    }
    void set_body_pose(BodyHandle b, Vec3 p, Quat r) override {
        ++calls["set_body_pose"];
        real_->set_body_pose(b, p, r);
    }
    void set_body_poses(const std::vector<PoseUpdate>& poses) override {
        // One call counts once, however many poses the batch holds.
        ++calls["set_body_poses"];
        real_->set_body_poses(poses);
    }
    // Const queries cannot raise a count, since the map is not mutable. They may therefore be used
    // freely in a test's checks without disturbing the totals.
    Vec3 body_position(BodyHandle b) const override { return real_->body_position(b); }
    Quat body_rotation(BodyHandle b) const override { return real_->body_rotation(b); }
    void step_physics(float dt) override {
        // Stepping is counted too, so a test that ticks the world sees it in the total.
        ++calls["step_physics"];
        real_->step_physics(dt);
    }
    std::vector<BodyHandle> bodies_in_shape(const ShapeDesc& s, Vec3 p, Quat r) const override {
        return real_->bodies_in_shape(s, p, r);
    }
    std::optional<RayHit> cast_ray(Vec3 o, Vec3 d, float m,
                                   std::optional<BodyHandle> l) const override {
        return real_->cast_ray(o, d, m, l);
    }
    std::optional<RayHit> cast_ray_filtered(Vec3 o, Vec3 d, float m,
                                            BodyFilterRef a) const override {
        return real_->cast_ray_filtered(o, d, m, a);
    }
    std::optional<RayHit> cast_shape(const ShapeDesc& s, Vec3 p, Vec3 d, float m,
                                     BodyFilterRef a) const override {
        return real_->cast_shape(s, p, d, m, a);
    }
    std::vector<Penetration> shape_penetrations(const ShapeDesc& s, Vec3 p, Quat r) const override {
        return real_->shape_penetrations(s, p, r);
    }
    std::vector<Penetration> shape_penetrations_filtered(const ShapeDesc& s, Vec3 p, Quat r,
                                                         BodyFilterRef a) const override {
        return real_->shape_penetrations_filtered(s, p, r, a);
    }
    void add_body_velocity(BodyHandle b, Vec3 c) override {
        ++calls["add_body_velocity"];
        real_->add_body_velocity(b, c);
    }
    void set_body_velocity(BodyHandle b, Vec3 v) override {
        ++calls["set_body_velocity"];
        real_->set_body_velocity(b, v);
    }
    Vec3 body_velocity(BodyHandle b) const override { return real_->body_velocity(b); }
    bool is_body_awake(BodyHandle b) const override { return real_->is_body_awake(b); }
    Bounds body_bounds(BodyHandle b) const override { return real_->body_bounds(b); }
    void remove_body(BodyHandle b) override {
        ++calls["remove_body"];
        real_->remove_body(b);
    }
    void wake_body(BodyHandle b) override {
        // Waking a body counts as a change; asking whether it is awake does not.
        ++calls["wake_body"];
        real_->wake_body(b);
    }
    void set_deferred_updates(bool d) override {
        ++calls["set_deferred_updates"];
        real_->set_deferred_updates(d);
    }

  private:
    // Owned by the wrapper, so the real world and its bodies end with it.
    std::unique_ptr<PhysicsWorld> real_;
};

}  // namespace morva::world::scene::testing
