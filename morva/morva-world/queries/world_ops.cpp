/*
 * Answers small questions about bodies, spots and paths in a world, and fits raw values into their
 * ranges. The body checks go from a physics handle through the body index to the live entity and
 * then to its component, and a gap anywhere on that way reads as "no part". The code keeps no
 * state of its own. Two functions change what they are given: the ring search moves its walk
 * forward, and the place clean-up destroys entities.
 */
#include "morva/morva-world/queries/world_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/queries/world_walks.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

namespace {

// PartBody stores its kind as a byte, so the enum values are cast once here for the comparisons
// below.
constexpr auto fixed_kind = static_cast<std::uint8_t>(physics::BodyKind::fixed);
constexpr auto kinematic_kind = static_cast<std::uint8_t>(physics::BodyKind::kinematic);

/// The live entity of an indexed body.
std::optional<ecs::Entity> owner_entity(const World& world, BodyHandle body) {
    auto it = world.body_index.find(body);
    // An index entry whose entity is gone gives nullopt, the same as a handle that is not indexed.
    return it == world.body_index.end() ? std::nullopt : entity_by_id(world, it->second);
}

// Null stands for an unindexed body, a dead owner or an owner without a PartBody, so callers check
// it before reading the kind.
const PartBody* part_body_of(const World& world, BodyHandle body) {
    auto entity = owner_entity(world, body);
    return entity ? world.store.get<PartBody>(*entity) : nullptr;
}

}  // namespace

bool spot_taken(Vec3 spot, float drop, std::span<const Vec3> taken) {
    for (const Vec3& q : taken) {
        const float dx = spot.x - q.x, dz = spot.z - q.z;
        // All limits are open. The band reaches as far down as the ground ray of ring_spawn_spot:
        // for a spot at y = 10 and a drop of 3, points between 5 and 12 count. A NaN coordinate
        // fails the comparisons and takes nothing.
        if (std::sqrt(dx * dx + dz * dz) < 1.0f && spot.y - drop - 2.0f < q.y &&
            q.y < spot.y + 2.0f) {
            return true;
        }
    }
    return false;
}

std::optional<Vec3> ring_spawn_spot(const World& world, RingWalk& walk, std::span<const Vec3> taken,
                                    float drop) {
    // Parts only: players are in the taken points, and a spot needs a part to stand on.
    const BodyFilter parts{std::nullopt, false, true};
    const physics::ShapeDesc standing = physics::CapsuleShape{0.45f, 0.35f};
    while (walk.next < walk.end) {
        // Angles run from +x towards +z; step 3 of 8 is 135°.
        const float angle =
            static_cast<float>(walk.next) * 2.0f * std::numbers::pi_v<float> / walk.steps;
        // The step is spent before its checks, so neither a refused nor a returned spot is tried
        // again by a later call with the same walk.
        ++walk.next;
        const Vec3 spot{walk.centre.x + std::cos(angle) * walk.radius, walk.centre.y,
                        walk.centre.z + std::sin(angle) * walk.radius};
        if (spot_taken(spot, drop, taken)) continue;
        if (!physics_overlap_ids(world, standing, spot, parts).empty()) continue;
        // The ray only proves that there is ground within drop + 2 below. The returned spot keeps
        // the height of the centre and is not lowered onto that ground.
        if (raycast(world, spot, Vec3{0, -1, 0}, drop + 2.0f, parts)) return spot;
    }
    return std::nullopt;
}

bool vehicle_path_clear(const Pose& from, const Pose& to, float fraction, float step,
                        base::FunctionRef<bool(const Pose&)> test) {
    const Vec3 span{to.position.x - from.position.x, to.position.y - from.position.y,
                    to.position.z - from.position.z};
    // Squares are taken in double, since a float square overflows for spans beyond about 1.8e19.
    const double length =
        std::sqrt(double(span.x) * span.x + double(span.y) * span.y + double(span.z) * span.z);
    // At most this many poses, evenly spaced, so that a path far longer than its step (a bad
    // step or position) never runs away.
    constexpr double most_poses = 4096.0;
    // Rounding up keeps the spacing at or below the step as long as the cap is not reached: 10 m
    // in steps of 4 gives 3 poses.
    double count = step > 0.0f ? std::ceil(length * double(fraction) / double(step)) : 1.0;
    // Written as a negation so that NaN lands here too, along with zero and negative counts. This
    // and the cap come before the cast, because casting NaN or a too large double to int is
    // undefined.
    if (!(count >= 1.0)) count = 1.0;
    const int n = static_cast<int>(std::min(count, most_poses));
    for (int k = 1; k <= n; ++k) {
        // The last pose takes the fraction itself, so rounding cannot move the end of the tested
        // way. Poses start at k = 1, which leaves the starting pose untested.
        const float f =
            k == n ? fraction : static_cast<float>(k) * fraction / static_cast<float>(n);
        const Pose at{{from.position.x + span.x * f, from.position.y + span.y * f,
                       from.position.z + span.z * f},
                      rotation::rotation_slerp(from.rotation, to.rotation, f)};
        if (!test(at)) return false;
    }
    return true;
}

bool accepts_filter(const World& world, BodyHandle body, const QueryFilter& filter) {
    return passes_filter(world, body, filter).first;
}

bool solid_part_body(const World& world, BodyHandle body, BodyHandle own,
                     std::optional<BodyHandle> also) {
    // An empty optional equals no handle, so leaving out the second body excludes nothing more.
    if (body == own || body == also) return false;
    const PartBody* part = part_body_of(world, body);
    return part && (part->kind == fixed_kind || part->kind == kinematic_kind);
}

bool kinematic_part_body(const World& world, BodyHandle body, BodyHandle own,
                         std::optional<BodyHandle> also) {
    if (body == own || body == also) return false;
    const PartBody* part = part_body_of(world, body);
    // Stricter than solid_part_body: the part must also name this very handle as its body, so an
    // index entry leading to a part with another body is refused.
    return part && part->kind == kinematic_kind && part->body == body;
}

bool non_character_body(const World& world, BodyHandle body, BodyHandle own) {
    // The index is asked separately because owner_entity gives nullopt both for an unindexed body,
    // refused here, and for an indexed one whose entity is gone, which passes below as no
    // character.
    if (body == own || !world.body_index.contains(body)) return false;
    auto entity = owner_entity(world, body);
    return !entity || !world.store.has<PlayerBody>(*entity);
}

bool is_fixed_part_body(const World& world, BodyHandle body) {
    const PartBody* part = part_body_of(world, body);
    // Kinematic parts count as fixed here, so what passes may still be moving.
    return part && (part->kind == fixed_kind || part->kind == kinematic_kind);
}

bool fixed_body_except(const World& world, BodyHandle body, std::span<const BodyHandle> skip) {
    if (std::find(skip.begin(), skip.end(), body) != skip.end()) return false;
    return is_fixed_part_body(world, body);
}

bool platform_momentum_of(const World& world, BodyHandle body) {
    auto entity = owner_entity(world, body);
    const Part* part = entity ? world.store.get<Part>(*entity) : nullptr;
    return part && part->platform_momentum;
}

std::optional<schema::Vec3> launch_pad_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const LaunchPad* pad = entity ? world.store.get<LaunchPad>(*entity) : nullptr;
    return pad ? std::optional(pad->velocity) : std::nullopt;
}

std::vector<ScriptId> team_spawn_ids(const std::vector<std::pair<ScriptId, std::string>>& points,
                                     std::string_view team) {
    std::vector<ScriptId> ids;
    // Names must match exactly, and the ids keep the order of the points.
    for (const auto& [id, name] : points) {
        if (name == team) ids.push_back(id);
    }
    return ids;
}

std::optional<std::pair<RaycastHit, BodyHandle>> accept_part_hit(const World& world,
                                                                 schema::Vec3 reference,
                                                                 const RaycastHit& hit) {
    // part_hit_body decides whether the hit counts, from the reference point, the entity and the
    // position; the hit itself is passed on unchanged.
    auto body = part_hit_body(world, reference, hit.entity, hit.position);
    if (!body) return std::nullopt;
    return std::pair{hit, *body};
}

base::Result<float> clamp_setting_number(float value, float max) {
    // NaN has to be caught first, since std::clamp would hand it back. The maximum must not be
    // below 0, or the clamp is undefined.
    if (std::isnan(value)) return base::fail("expected a number, got NaN");
    return std::clamp(value, 0.0f, max);
}

base::Result<std::optional<float>> clamp_fov(std::optional<float> value) {
    // No value is a success with an empty optional, which callers must tell apart from the failure
    // for NaN.
    if (!value) return std::optional<float>{};
    if (std::isnan(*value)) return base::fail("expected a number, got NaN");
    return std::optional(std::clamp(*value, 20.0f, 100.0f));
}

ActionDef make_action(std::string id, std::string label, std::string icon, bool hold,
                      std::uint8_t priority, dravo::package::ActionSlot slot) {
    // What is not set below, such as the key, stays as new_action left it.
    ActionDef action = dravo::package::new_action(std::move(id));
    action.label = std::move(label);
    action.icon = std::move(icon);
    action.hold = hold;
    action.priority = priority;
    action.slot = slot;
    return action;
}

std::string avatar_path(std::string_view text) {
    std::string out(text);
    // Replaces the first occurrence wherever it stands, so "images/sprites.png" becomes
    // "images/avatar.png". The 7 is the length of the searched word and must change with it.
    if (auto at = out.find("sprites"); at != std::string::npos) out.replace(at, 7, "avatar");
    return out;
}

base::Result<Value> coerce_event_arg(std::string_view event, const FieldDef& field, Value value) {
    auto fitted = schema::coerce_value(std::move(value), field.type);
    // The event and field go in front of the reason, as in "Buy.count: ...".
    if (!fitted) return base::fail("{}.{}: {}", event, field.name, fitted.error());
    return std::move(*fitted);
}

void destroy_owned_place_entities(World& world, ScriptId player) {
    // The owner is found through the player's entry, so this must run while that entry still
    // exists; without it nothing is destroyed.
    auto entry = player_entry(world, player);
    if (!entry) return;
    PlayerKey key = entry->first;
    std::vector<ScriptId> owned;
    for (const auto& [id, phase] : phase_members(world)) {
        // Entities of players are spared, both the owner's and those of visitors in the place.
        if (id != player && std::get<1>(phase) == key && !player_entry(world, id)) {
            owned.push_back(id);
        }
    }
    // Destroying waits until the walk over the phases is done, so the walk does not meet a world
    // changing under it. A failure on one id is ignored and the rest still go.
    for (ScriptId id : owned) (void)destroy_entity(world, id);
}

}  // namespace morva::world
