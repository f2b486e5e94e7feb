#pragma once
// Small operations other subsystems hand to their queries and readers: body filters for
// physics queries, one-component lookups, value checks, and the places clean-up when a player
// leaves.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/function_ref.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using physics::BodyHandle;

/// The spatial-query filter test as a body predicate.
bool accepts_filter(const World& world, BodyHandle body, const QueryFilter& filter);

/// Neither excluded handle, indexed, and its entity's part body is fixed or kinematic.
bool solid_part_body(const World& world, BodyHandle body, BodyHandle own,
                     std::optional<BodyHandle> also = std::nullopt);

/// As `solid_part_body`, but the part body is kinematic and is this very body.
bool kinematic_part_body(const World& world, BodyHandle body, BodyHandle own,
                         std::optional<BodyHandle> also = std::nullopt);

/// Not the own body, indexed, and its entity has no character body.
bool non_character_body(const World& world, BodyHandle body, BodyHandle own);

/// Indexed, and its live entity's part body is fixed or kinematic.
bool is_fixed_part_body(const World& world, BodyHandle body);

/// `is_fixed_part_body` except for the skipped handles.
bool fixed_body_except(const World& world, BodyHandle body, std::span<const BodyHandle> skip);

/// The `platform_momentum` flag of the body's part; false otherwise.
bool platform_momentum_of(const World& world, BodyHandle body);

/// The velocity (m/s) of the entity's `LaunchPad`.
std::optional<schema::Vec3> launch_pad_of(const World& world, ScriptId id);

/// The ids whose team equals the given one, in list order.
std::vector<ScriptId> team_spawn_ids(const std::vector<std::pair<ScriptId, std::string>>& points,
                                     std::string_view team);

/// A hit on a part within reach of the reference point (20 m plus half the part's diagonal),
/// with the part's body handle.
std::optional<std::pair<RaycastHit, BodyHandle>> accept_part_hit(const World& world,
                                                                 schema::Vec3 reference,
                                                                 const RaycastHit& hit);

/// A walk around a ring of spawn spots: the steps from `next` up to `end` of `steps` around the
/// circle of `radius` (m) about `centre`, angle step · 2π / steps from +x towards +z.
struct RingWalk {
    int next = 0;
    int end = 0;
    float steps = 1.0f;
    schema::Vec3 centre;
    float radius = 0.0f;
};

/// Whether a taken point lies within 1 m of the spot horizontally at a height strictly between
/// the spot's y − drop − 2 and y + 2 (m).
bool spot_taken(schema::Vec3 spot, float drop, std::span<const schema::Vec3> taken);

/// The first spot of the walk at which a player may stand: not `spot_taken`, no part overlapping a
/// standing capsule (half height 0.45 m, radius 0.35 m, players not counted), and a part within
/// drop + 2 m straight below. The walk advances past every step tried, so a later call goes on
/// where this one stopped; none once it has ended.
std::optional<schema::Vec3> ring_spawn_spot(const World& world, RingWalk& walk,
                                            std::span<const schema::Vec3> taken, float drop);

/// Whether a vehicle may travel from `from` towards `to` as far as `fraction` of the way: the
/// test passes at n evenly spaced poses (n = max(1, ⌈distance · fraction / step⌉), the last at
/// `fraction`), positions interpolated linearly and rotations between the two; false at the
/// first pose that fails.
bool vehicle_path_clear(const Pose& from, const Pose& to, float fraction, float step,
                        base::FunctionRef<bool(const Pose&)> test);

/// The number clamped to 0..max; fails with "expected a number, got NaN".
base::Result<float> clamp_setting_number(float value, float max);

/// A field of view clamped to 20..100 (none stays none); fails for NaN.
base::Result<std::optional<float>> clamp_fov(std::optional<float> value);

/// An action with these fields and no key.
ActionDef make_action(std::string id, std::string label, std::string icon, bool hold,
                      std::uint8_t priority, dravo::package::ActionSlot slot);

/// The text with its first "sprites" replaced by "avatar".
std::string avatar_path(std::string_view text);

/// One remote-event argument fitted to its field; fails with "{}.{}: {}".
base::Result<Value> coerce_event_arg(std::string_view event, const FieldDef& field, Value value);

/// The places block's clean-up: destroys the entities (no players) in places the leaving
/// player owned.
void destroy_owned_place_entities(World& world, ScriptId player);

}  // namespace morva::world
