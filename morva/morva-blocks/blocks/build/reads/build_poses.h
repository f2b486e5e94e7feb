#pragma once
// Where the held build piece would go: its pose resting on a surface that a ray meets (the
// player's aim, or a pointer ray in free view), as the placement a client sends in its build
// request (centre in millimetres, row index, face and turn). The server checks every request
// again; these views only propose.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A row of the `placeables` table as the placement geometry reads it.
struct PlaceableShape {
    std::uint8_t index = 0;
    std::string id;
    /// Full sides after clamping to 0.05..64 and widening round shapes (m).
    schema::Vec3 size{1, 1, 1};
    /// Snapping grid (m); 0 or less does not snap.
    float grid = 1.0f;
    std::int64_t rotate = 90;
    /// Accepted surfaces: bit 0 ground, bit 1 placed, bit 2 wall.
    std::uint8_t on = 0b011;
    /// What placing costs: the price (coins, or `price_currency` when named), or one of the
    /// placeable's own item when `consume`.
    std::int64_t price = 0;
    bool consume = false;
    std::string price_currency;
    /// The progression unlock the piece needs; empty for none.
    std::string unlock;
};

/// Accepted-surface bits of `PlaceableShape::on`.
inline constexpr std::uint8_t on_ground = 1, on_placed = 2, on_wall = 4;

/// Where a piece would stand.
struct PiecePose {
    schema::Quat rotation;
    schema::Vec3 centre;
    schema::Vec3 half;
    std::uint8_t turn = 0;
    /// 0 on top of a surface; 1 to 4 against a wall facing +X, -X, +Z, -Z.
    std::uint8_t face = 0;
};

/// A proposed placement: place the held piece, or move `piece`.
struct BuildPlacement {
    bool moving = false;
    ScriptId piece = 0;
    std::array<std::int32_t, 3> centre_mm{};
    std::uint8_t index = 0;
    std::uint8_t face = 0;
    std::uint8_t turn = 0;
    /// The refusal reason the checks give at this pose; 255 when the piece may go there.
    std::uint8_t verdict = 255;
};

/// The geometry of the placeable row whose id is `id`, held by the world's build context; null
/// without one.
const PlaceableShape* placeable_shape(const world::World& world, std::string_view id);

/// The piece's pose resting at a surface point on `face` with `turn` steps.
PiecePose pose_on_surface(const PlaceableShape& placeable, schema::Vec3 hit, std::uint8_t face,
                          std::uint8_t turn);

/// The pose a build request names: its centre (mm) snapped on the two axes across the face,
/// without a push; none for a face above 4.
std::optional<PiecePose> pose_of_request(const PlaceableShape& placeable,
                                         std::array<std::int32_t, 3> centre_mm, std::uint8_t face,
                                         std::uint8_t turn);

/// Where the player's aim meets a top or a wall within the build range + 4 m (players and the
/// player left out), the piece resting there; none without an aim, a hit or a usable face.
std::optional<PiecePose> ghost_pose(const world::World& world, ScriptId player,
                                    const PlaceableShape& placeable, std::uint8_t turn);

/// The placement of the held piece where the player's aim meets a top or a wall within the
/// build range + 4 m, with the verdict of placing it there; none without a held piece or such
/// a surface.
std::optional<BuildPlacement> build_ghost_for(const world::World& world, ScriptId player,
                                              std::uint8_t turn);

/// The placement under a pointer ray for the held piece, or for moving the selected piece:
/// on the surface the ray meets when the piece accepts it, else dropped onto the ground below
/// the ray's point nearest the player; with the verdict of placing (or moving) it there.
std::optional<BuildPlacement> place_preview(const world::World& world, ScriptId player,
                                            std::uint8_t turn, schema::Vec3 origin,
                                            schema::Vec3 direction,
                                            std::optional<ScriptId> selected);

}  // namespace morva::blocks
