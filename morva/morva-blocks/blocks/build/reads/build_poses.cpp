/*
 * Turns a ray hit or a requested centre into the pose and wire placement of a build piece. A
 * surface normal becomes a face number, turned_pose gives the rotation and enclosing half sides
 * for that face, the centre is pushed off the surface by the half side, and snap_across aligns the
 * two other axes. Aim ghosts, pointer previews and build requests share these steps, so the same
 * face, turn and grid rules hold for each. The world is only read; the placeable rows come from
 * its build context.
 */
#include "morva/morva-blocks/blocks/build/reads/build_poses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using schema::Quat;
using schema::Vec3;

// Empty for a zero, NaN or infinite length: `!(len > 0)` also catches NaN, which `len <= 0` would
// let through to the division.
std::optional<Vec3> unit(Vec3 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    return Vec3{d.x / len, d.y / len, d.z / len};
}

// The face a surface normal gives: 0 on a top, 1 to 4 on a wall; none on a slope or an
// underside.
std::optional<std::uint8_t> face_of(Vec3 n) {
    // Expects a unit normal, since the limits are plain components: above 0.7 is a tilt of up to
    // about 45 degrees. (0.6, 0, 0.8) gives 3, and a tie between X and Z goes to X.
    if (n.y > 0.7f) return 0;
    if (std::abs(n.y) > 0.3f) return std::nullopt;
    if (std::abs(n.x) >= std::abs(n.z)) return n.x >= 0 ? 1 : 2;
    return n.z >= 0 ? 3 : 4;
}

// Rounds the lower edge c - h, not the centre, so pieces of odd and even sizes share grid lines.
// With c = -0.3, h = 0.25, g = 1 the edge -0.55 rounds to -1 and the centre becomes -0.75.
float snap(float c, float h, float g) { return std::round((c - h) / g) * g + h; }

// The first hit of a ray within `reach`, leaving out players and the given entities.
std::optional<world::RaycastHit> cast(const world::World& world, Vec3 origin, Vec3 direction,
                                      float reach, std::vector<ScriptId> exclude) {
    world::QueryFilter filter;
    filter.players = false;
    filter.exclude = std::move(exclude);
    filter.max_distance = reach;
    return world::shape_cast(world, world::RayQuery{}, origin, direction, filter);
}

// The verdict stays at its default of 255 here, so a caller has to set it after running the
// checks.
BuildPlacement placement_of(const PlaceableShape& p, const PiecePose& pose) {
    BuildPlacement out;
    out.centre_mm = {world::press_mm(pose.centre.x), world::press_mm(pose.centre.y),
                     world::press_mm(pose.centre.z)};
    out.index = p.index;
    out.face = pose.face;
    out.turn = pose.turn;
    return out;
}

const PlaceableShape* held_shape(const world::World& world, ScriptId player) {
    auto held = held_placeable(world, player);
    return held ? placeable_shape(world, held->id) : nullptr;
}

}  // namespace

const PlaceableShape* placeable_shape(const world::World& world, std::string_view id) {
    const BuildContext* c = build_context(world);
    return c ? first_placeable_shape(*c, id) : nullptr;
}

namespace {

// The rotation and half sides of a piece on `face` turned `turn` steps; its centre unset.
PiecePose turned_pose(const PlaceableShape& p, std::uint8_t face, std::uint8_t turn) {
    PiecePose pose;
    const std::uint8_t steps = rotate_steps(p.rotate);
    // Wraps the turn into one full circle: rotate 90 has 4 steps, so turn 5 becomes 1.
    // rotate_steps answers at least 1, which keeps the modulo from dividing by zero.
    pose.turn = static_cast<std::uint8_t>(turn % steps);
    pose.face = face;
    const double a = static_cast<double>(p.rotate) * pose.turn * std::numbers::pi / 180.0;
    const float q = base::narrow_to_f32(a / 2);
    if (face == 0) {
        pose.rotation = {0, std::sin(q), 0, std::cos(q)};
    } else {
        // Yaw in degrees for each face, turning the piece's local +Z along the wall's outward
        // normal; entry 0 is unused in this branch. The product below rolls by the turn about
        // local Z first and then yaws, so a turn spins the piece flat against its wall. Dividing
        // by 360 instead of 180 gives the half angle a quaternion needs.
        const double wall[] = {0, 90, -90, 0, 180};
        const float w =
            base::narrow_to_f32(wall[std::min<int>(face, 4)] * std::numbers::pi / 360.0);
        pose.rotation = {std::sin(w) * std::sin(q), std::sin(w) * std::cos(q),
                         std::cos(w) * std::sin(q), std::cos(w) * std::cos(q)};
    }
    const Vec3 s{p.size.x / 2, p.size.y / 2, p.size.z / 2};
    const Vec3 ax = rotation::rotate_vector(pose.rotation, {1, 0, 0}),
               ay = rotation::rotate_vector(pose.rotation, {0, 1, 0}),
               az = rotation::rotate_vector(pose.rotation, {0, 0, 1});
    // Half sides of the axis-aligned box around the turned piece: each world axis sums the
    // absolute shares of the three local axes. A 2 x 1 x 0.5 piece turned 90 degrees on the ground
    // gets {0.25, 0.5, 1}.
    pose.half = {std::abs(ax.x) * s.x + std::abs(ay.x) * s.y + std::abs(az.x) * s.z,
                 std::abs(ax.y) * s.x + std::abs(ay.y) * s.y + std::abs(az.y) * s.z,
                 std::abs(ax.z) * s.x + std::abs(ay.z) * s.y + std::abs(az.z) * s.z};
    return pose;
}

// Snaps the centre on the two axes across the face, the piece's lower corner on the grid.
void snap_across(PiecePose& pose, float grid) {
    if (!(grid > 0)) return;
    const std::uint8_t face = pose.face;
    Vec3& c = pose.centre;
    const Vec3 h = pose.half;
    // The axis along the face's normal is left alone, because snapping it would pull the piece off
    // the surface or push it inside.
    if (face != 1 && face != 2) c.x = snap(c.x, h.x, grid);
    if (face != 0) c.y = snap(c.y, h.y, grid);
    if (face != 3 && face != 4) c.z = snap(c.z, h.z, grid);
}

}  // namespace

// The rotation comes before the push, as the push uses the turned half sides. Against face 2 a hit
// at x = 3 with half.x = 0.25 puts the centre at 2.75.
PiecePose pose_on_surface(const PlaceableShape& p, Vec3 hit, std::uint8_t face, std::uint8_t turn) {
    PiecePose pose = turned_pose(p, face, turn);
    Vec3 c = hit;
    const Vec3 h = pose.half;
    switch (face) {
        case 0:
            c.y += h.y;
            break;
        case 1:
            c.x += h.x;
            break;
        case 2:
            c.x -= h.x;
            break;
        case 3:
            c.z += h.z;
            break;
        default:
            c.z -= h.z;
            break;
    }
    pose.centre = c;
    snap_across(pose, p.grid);
    return pose;
}

std::optional<PiecePose> pose_of_request(const PlaceableShape& p,
                                         std::array<std::int32_t, 3> centre_mm, std::uint8_t face,
                                         std::uint8_t turn) {
    if (face > 4) return std::nullopt;
    PiecePose pose = turned_pose(p, face, turn);
    // The centre already includes the push from the surface, so none is added. Snapping again also
    // removes the millimetre rounding on the axes across the face.
    pose.centre = {centre_mm[0] / 1000.0f, centre_mm[1] / 1000.0f, centre_mm[2] / 1000.0f};
    snap_across(pose, p.grid);
    return pose;
}

std::optional<PiecePose> ghost_pose(const world::World& world, ScriptId player,
                                    const PlaceableShape& p, std::uint8_t turn) {
    auto aim = world::player_aim_ray(world, player);
    if (!aim) return std::nullopt;
    const double range = build_limits(world).range;
    // Placed pieces stay in the ray's path here, unlike in place_preview, so the pose can rest on
    // top of one. `p.on` is not read in this method.
    auto hit = cast(world, aim->origin, aim->direction, base::narrow_to_f32(range + 4), {player});
    if (!hit) return std::nullopt;
    auto n = unit(hit->normal);
    auto face = n ? face_of(*n) : std::nullopt;
    if (!face) return std::nullopt;
    return pose_on_surface(p, hit->position, *face, turn);
}

std::optional<BuildPlacement> build_ghost_for(const world::World& world, ScriptId player,
                                              std::uint8_t turn) {
    const PlaceableShape* p = held_shape(world, player);
    if (!p) return std::nullopt;
    auto pose = ghost_pose(world, player, *p, turn);
    if (!pose) return std::nullopt;
    BuildPlacement out = placement_of(*p, *pose);
    // A refused pose is still returned, carrying its reason, so no result means no held piece or
    // no usable surface rather than a refusal.
    out.verdict = verdict_byte(place_verdict(world, player, *p, *pose));
    return out;
}

std::optional<BuildPlacement> place_preview(const world::World& world, ScriptId player,
                                            std::uint8_t turn, Vec3 origin, Vec3 direction,
                                            std::optional<ScriptId> selected) {
    const PlaceableShape* p = nullptr;
    if (selected) {
        auto placed = world::kind_of(world, &BuildContext::placed);
        const ValueList* values =
            placed ? world::component_values(world, *selected, *placed) : nullptr;
        // A selected entity without the placed component leaves `p` null, and the preview ends
        // with no result below.
        if (values) p = placeable_shape(world, field_of(*values, &PlacedRecord::placeable));
    } else {
        p = held_shape(world, player);
    }
    auto dir = unit(direction);
    if (!p || !dir) return std::nullopt;
    std::vector<ScriptId> pieces;
    if (auto placed = world::kind_of(world, &BuildContext::placed)) {
        const world::KindIndex kinds[] = {*placed};
        pieces = world::query_ids(world, kinds);
    }
    // The pointer ray passes through every placed piece, the selected one included, and meets what
    // lies behind them.
    std::vector<ScriptId> exclude = pieces;
    exclude.push_back(player);
    std::optional<PiecePose> pose;
    if (auto hit = cast(world, origin, *dir, 1000, exclude)) {
        if (auto n = unit(hit->normal)) {
            auto face = face_of(*n);
            const std::uint8_t surface = face == 0 ? on_ground : on_wall;
            // `surface` is on_wall for an empty face too, so `face` must be tested first. A piece
            // with `on` = 0b011 that meets a wall (bit value 4) gives 0 and falls to the drop
            // below.
            if (face && (p->on & surface)) pose = pose_on_surface(*p, hit->position, *face, turn);
        }
    }
    if (!pose) {
        auto t = world::transform_of(world, player);
        if (!t) return std::nullopt;
        const Vec3 to{t->position.x - origin.x, t->position.y - origin.y, t->position.z - origin.z};
        // Projects the player onto the ray; `dir` has unit length, so k is in metres. From origin
        // (0, 10, -10) along +Z with the player at (2, 0, 0), k is 10 and q is (0, 10, 0). It is
        // negative when the player is behind the origin.
        const float k = to.x * dir->x + to.y * dir->y + to.z * dir->z;
        const Vec3 q{origin.x + dir->x * k, origin.y + dir->y * k, origin.z + dir->z * k};
        // Only the player and the moved piece are left out of the drop, so it can land on another
        // piece; without the second exclusion a piece could come to rest on itself.
        std::vector<ScriptId> below{player};
        if (selected) below.push_back(*selected);
        auto hit = cast(world, q, {0, -1, 0}, 1000, below);
        auto n = hit ? unit(hit->normal) : std::nullopt;
        if (!n || !(n->y > 0.7f)) return std::nullopt;
        pose = pose_on_surface(*p, hit->position, 0, turn);
    }
    BuildPlacement out = placement_of(*p, *pose);
    out.moving = selected.has_value();
    out.piece = selected.value_or(0);
    out.verdict = verdict_byte(selected ? move_verdict(world, player, *p, *pose, *selected)
                                        : place_verdict(world, player, *p, *pose));
    return out;
}

}  // namespace morva::blocks
