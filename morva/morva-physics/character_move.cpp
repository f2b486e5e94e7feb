// The kinematic character controller, on convex sweeps: the character slides along what it
// meets, steps up onto ledges of at most 0.3 m with 0.1 m free on top, does not climb slopes
// steeper than 45°, keeps a 0.01 m gap to what it touches and snaps down to the ground within
// 0.2 m while it walks. The move then decides the support it stands on.

#include <cmath>

#include "morva/morva-physics/engine_world.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::physics {

namespace {

constexpr float offset = 0.01f;
constexpr float max_step = 0.3f;
constexpr float step_width = 0.1f;
constexpr float snap_distance = 0.2f;
// cos(π/4): the least up component of a surface the character climbs and stands on.
constexpr float walkable_up = 0.7071067f;
constexpr float contact_up = 0.3f;
constexpr float support_up = 0.7f;
constexpr float down_probe = 0.22f;
constexpr int max_slides = 6;
constexpr float tiny = 1.0e-6f;
// Moves up to this long (m) gather the colliders around them once for all their sweeps.
constexpr float gathered_move = 2.0f;

const btVector3 up(0.0f, 1.0f, 0.0f);

/// The sweeps of one move: the world's colliders and, when given, the move's obstacles.
struct MoveSweeper {
    const btCollisionWorld& world;
    const btCollisionWorld* obstacles;
    const btCollisionShape& shape;
    btQuaternion rotation;
    QueryFilter filter;
    /// The colliders around the move, gathered once for all its sweeps of `world`.
    const GatheredRegion* gathered = nullptr;

    std::optional<SweepHit> cast(const btVector3& from, const btVector3& direction, float distance,
                                 bool solid) const {
        return cast_with(shape, from, direction, distance, solid);
    }

    std::optional<SweepHit> cast_with(const btCollisionShape& with, const btVector3& from,
                                      const btVector3& direction, float distance,
                                      bool solid) const {
        btTransform pose(rotation, from);
        auto hit = sweep_shape(world, with, pose, direction, distance, filter, solid, gathered);
        if (obstacles) {
            QueryFilter open;
            auto other = sweep_shape(*obstacles, with, pose, direction, distance, open, solid);
            if (other && nearer(*other, hit)) hit = other;
        }
        return hit;
    }

    /// Half the shape's horizontal width and its depth below the centre (m).
    std::pair<float, float> extent() const {
        btVector3 lo, hi;
        shape.getAabb(btTransform(rotation), lo, hi);
        return {std::max(hi.x() - lo.x(), hi.z() - lo.z()) * 0.5f, -lo.y()};
    }
};

// A thin feeler for the floor ahead of a step (m).
const btSphereShape feeler(0.005f);

/// The best supporting contact met on the way.
struct SupportTrack {
    const btCollisionObject* object = nullptr;
    float up = 0.0f;

    void note(const SweepHit& hit) {
        float u = hit.normal.y();
        if (u > contact_up && (!object || u > up)) {
            object = hit.object;
            up = u;
        }
    }
};

/// The controller's walk from `start` by `translation`; gives the end position.
btVector3 walk(const MoveSweeper& sweeper, btVector3 start, btVector3 translation,
               SupportTrack& track, bool& grounded) {
    auto ground_below = [&](const btVector3& at, float reach) -> std::optional<SweepHit> {
        auto hit = sweeper.cast(at, -up, reach, false);
        if (hit && hit->normal.y() >= walkable_up - tiny) return hit;
        return std::nullopt;
    };
    // Whether the character stood on ground where it started: asked only when the move ends
    // without ground below it. The move changes no body before it ends, so asking late gives
    // the answer it would have given first.
    auto grounded_before = [&] { return ground_below(start, 2.0f * offset).has_value(); };

    btVector3 pos = start;
    btVector3 remaining = translation;
    for (int i = 0; i < max_slides; ++i) {
        float length = remaining.length();
        if (length < tiny) break;
        btVector3 dir = remaining / length;
        auto hit = sweeper.cast(pos, dir, length + offset, false);
        if (!hit) {
            pos += remaining;
            remaining.setZero();
            break;
        }
        // A hit the character moves away from does not hold it back.
        float into = -dir.dot(hit->normal);
        if (into <= tiny) {
            pos += remaining;
            remaining.setZero();
            break;
        }
        track.note(*hit);
        float travel = std::clamp(hit->distance - offset / std::max(into, 0.1f), 0.0f, length);
        pos += dir * travel;
        remaining -= dir * travel;
        btVector3 n = hit->normal;

        // Steps: a steep face met while walking may be a ledge to step onto.
        btVector3 flat(remaining.x(), 0.0f, remaining.z());
        float flat_length = flat.length();
        if (n.y() < walkable_up && n.y() > -tiny && flat_length > tiny) {
            btVector3 flat_dir = flat / flat_length;
            auto ceiling = sweeper.cast(pos, up, max_step + offset, false);
            float rise = ceiling ? std::min(max_step, ceiling->distance - offset) : max_step;
            if (rise > tiny) {
                btVector3 raised = pos + up * rise;
                auto ahead = sweeper.cast(raised, flat_dir, flat_length + offset, false);
                float forward =
                    ahead ? std::min(flat_length, ahead->distance - offset) : flat_length;
                if (forward > tiny) {
                    btVector3 over = raised + flat_dir * forward;
                    auto top = sweeper.cast(over, -up, rise + offset, false);
                    const bool above = top && top->distance > offset;
                    const btVector3 landed = above ? over - up * (top->distance - offset) : over;
                    // The step's top must lie above, be walkable floor just beyond the
                    // character's width, and leave room to stand on it; the cheaper tests go
                    // first.
                    auto walkable = [&] {
                        auto [half_width, depth] = sweeper.extent();
                        btVector3 ahead_point = landed + flat_dir * (half_width + step_width);
                        auto floor = sweeper.cast_with(feeler, ahead_point, -up,
                                                       depth + offset + rise, false);
                        return floor && floor->normal.y() >= walkable_up - tiny &&
                               floor->distance <= depth + 2.0f * offset;
                    };
                    auto room = [&] { return !sweeper.cast(over, flat_dir, step_width, false); };
                    if (above && landed.y() > pos.y() + tiny && walkable() && room()) {
                        track.note(*top);
                        pos = landed;
                        remaining -= flat_dir * forward;
                        remaining.setY(std::min(remaining.y(), 0.0f));
                        continue;
                    }
                }
            }
        }

        // Slide along the surface; a slope too steep to climb is met like a wall.
        float against = remaining.dot(n);
        if (against < 0.0f) remaining -= n * against;
        if (n.y() < walkable_up && n.y() > -tiny && remaining.y() > 0.0f &&
            translation.y() <= 0.0f) {
            remaining.setY(0.0f);
            btVector3 wall(n.x(), 0.0f, n.z());
            float wall_length = wall.length();
            if (wall_length > tiny) {
                wall /= wall_length;
                float push = remaining.dot(wall);
                if (push < 0.0f) remaining -= wall * push;
            }
        }
    }

    auto below = ground_below(pos, 2.0f * offset);
    if (!below && translation.y() <= 0.0f && grounded_before()) {
        auto snap = ground_below(pos, snap_distance + offset);
        if (snap) {
            pos -= up * std::max(0.0f, snap->distance - offset);
            below = snap;
        }
    }
    if (below) track.note(*below);
    grounded = below.has_value();
    return pos;
}

}  // namespace

MoveOutcome EnginePhysicsWorld::move_character_body_with(BodyHandle handle, Vec3 translation,
                                                         float dt, const MoveOptions& options) {
    (void)dt;  // the controller moves by the translation it is given
    BodyEntry* entry = find(handle);
    if (!entry) return MoveOutcome{};
    if (!finite(translation)) translation = Vec3{};
    btRigidBody& body = *entry->body;
    bool character = entry->group == character_group;

    QueryFilter filter;
    filter.skip_a = &body;
    filter.contacts = &contact_room_;
    if (options.exclude && *options.exclude != handle) {
        auto it = bodies_.find(*options.exclude);
        if (it != bodies_.end()) filter.skip_b = it->second->body.get();
    }
    bool passing = options.pass_characters && character;
    if (passing) filter.mask = all_groups & ~character_group;

    // Obstacles live in the scratch world for this move only.
    std::vector<std::shared_ptr<const BuiltShape>> obstacle_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> obstacle_objects;
    bool with_obstacles = !options.obstacles.empty() && !passing;
    if (with_obstacles) {
        for (const PlacedShape& placed : options.obstacles) {
            if (!finite(placed.position)) continue;
            auto shape = build_shape(placed.shape, compounds_);
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape->root.get());
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), to_bt(placed.position)));
            object->setUserPointer(nullptr);
            obstacle_world_->addCollisionObject(object.get(), all_groups, all_groups);
            obstacle_shapes.push_back(std::move(shape));
            obstacle_objects.push_back(std::move(object));
        }
        obstacle_world_->updateAabbs();
    }

    const btTransform current = body.getWorldTransform();
    // The slides, steps and ground probes of a short move stay near where it starts; a sweep
    // that leaves the gathered box walks the broadphase itself. A region the caller gathered
    // that holds the box serves as well: no body changed since it was walked.
    const GatheredRegion* around = nullptr;
    const float travel = to_bt(translation).length();
    if (travel <= gathered_move) {
        btVector3 low, high;
        body.getCollisionShape()->getAabb(current, low, high);
        const float reach = travel + max_step + snap_distance + step_width + 4.0f * offset;
        const btVector3 grow(reach, reach, reach);
        if (gathered_ && gathered_holds(*gathered_, low - grow, high + grow)) {
            around = &*gathered_;
        } else if (gather_bounds_into(*world_, low - grow, high + grow, move_room_)) {
            around = &move_room_;
        }
    }
    MoveSweeper sweeper{*world_,
                        with_obstacles ? obstacle_world_.get() : nullptr,
                        *body.getCollisionShape(),
                        current.getRotation(),
                        filter,
                        around};
    SupportTrack track;
    bool grounded = false;
    btVector3 end = walk(sweeper, current.getOrigin(), to_bt(translation), track, grounded);

    const btCollisionObject* support = nullptr;
    float support_u = 0.0f;
    if (grounded) {
        if (track.object && track.up > support_up) {
            support = track.object;
            support_u = track.up;
        } else {
            auto probe = sweeper.cast(end, -up, down_probe, true);
            if (probe && probe->normal.y() > contact_up && !probe->started_inside) {
                support = probe->object;
                support_u = probe->normal.y();
            } else if (probe && probe->started_inside) {
                support = probe->object;
                support_u = 1.0f;
            } else if (track.object) {
                support = track.object;
                support_u = track.up;
            }
        }
    }

    for (auto& object : obstacle_objects) obstacle_world_->removeCollisionObject(object.get());

    btTransform next_pose;
    entry->motion->getWorldTransform(next_pose);
    if (end != current.getOrigin() || end != next_pose.getOrigin()) {
        btTransform moved(current.getRotation(), end);
        // Later moves of this tick see the character where it now stands: `place` refreshes
        // its bounds.
        place(*entry, moved);
    }

    MoveOutcome outcome;
    outcome.position = from_bt(end);
    outcome.on_ground = support != nullptr;
    if (support && support_u > support_up) outcome.ground = handle_of(support);
    return outcome;
}

}  // namespace morva::physics
