#pragma once
// Whether a build piece may go where its pose puts it: the build block's checks in their fixed
// order, each with its refusal reason (a visitor, a locked placeable, out of reach, outside the
// player's plot or base, no surface it accepts, something in the way, a piece limit, not
// enough to pay). The server checks every request with them; a client's previews show them.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/blocks/build/reads/build_poses.h"
#include "morva/morva-blocks/blocks/plots/reads/plots_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Why a piece is refused; the code travels as one byte, 255 meaning no refusal.
enum class RefusalReason : std::uint8_t {
    locked = 0,
    range = 1,
    plot = 2,
    surface = 3,
    blocked = 4,
    limit = 5,
    funds = 6,
    owner = 7,
    full = 8,
    visitor = 9,
};

/// The byte of "no refusal".
inline constexpr std::uint8_t no_refusal = 255;

/// The verdict byte of an optional reason.
std::uint8_t verdict_byte(std::optional<RefusalReason> reason);

/// The build settings the checks read, with their defaults.
struct BuildLimits {
    bool plots = true;
    std::int64_t max_per_player = 200;
    /// At most 200 when plots are off and the save block's `Saved` kind exists.
    std::int64_t max_world = 2000;
    /// Metres.
    double range = 12;
};

/// The build block's settings as the checks read them.
BuildLimits build_limits(const world::World& world);

/// Whether `centre` is within `range` (m) of the player's eye point (its position raised by
/// 1.5 m), equal counting as within; anywhere for a player a block gives unlimited reach;
/// never without a `Transform`.
bool in_reach(const world::World& world, ScriptId player, double range, schema::Vec3 centre);

/// The half sides of the world-axis box around a piece of full size `size` turned by `q`.
schema::Vec3 enclosing_half(schema::Quat q, schema::Vec3 size);

/// A plot's build volume: its origin (the plot's position), rotation and size (m).
struct PlotVolume {
    schema::Vec3 origin;
    schema::Quat rotation{0, 0, 0, 1};
    schema::Vec3 size;
};

/// The plot's volume: the `Plot` size when all its sides are above 0, else the `Part`'s
/// footprint 16 m high; none without a `Transform` or a `Plot`.
std::optional<PlotVolume> plot_volume(const world::World& world, ScriptId plot);

/// Whether the piece at `pose` lies inside the plot's volume, with 0.01 m of slack.
bool fits_plot(const world::World& world, ScriptId plot, const PlaceableShape& placeable,
               const PiecePose& pose);

/// How many of the item the player's `Inventory` slots hold together; 0 without one.
std::int64_t item_count(const world::World& world, ScriptId player, std::string_view item);

/// How many pieces the player may own: the plot's limit when plots are on and it is at least
/// 1 and below `max_per_player`, else `max_per_player`.
std::int64_t piece_cap_for(const world::World& world, ScriptId player, const BuildLimits& limits);

/// Why a new piece at `pose` is refused; none when it may go there.
std::optional<RefusalReason> place_verdict(const world::World& world, ScriptId player,
                                           const PlaceableShape& placeable, const PiecePose& pose);

/// Why moving the player's own piece `piece` to `pose` is refused; none when it may move.
std::optional<RefusalReason> move_verdict(const world::World& world, ScriptId player,
                                          const PlaceableShape& placeable, const PiecePose& pose,
                                          ScriptId piece);

}  // namespace morva::blocks
