#pragma once
// The navigation block's data as its operations read and write it: the settings, the `Marker`
// on places everyone may see, a player's own marks and revealed markers (`PlayerMarks`) and a
// player's one waypoint (`Waypoint`), each through its record (navigation_records.h). Each
// reader gives a fresh copy (a malformed field reads as its default, an absent kind or component
// as none or empty); each writer replaces the whole component and answers whether the world
// took it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/navigation/navigation_records.h"
#include "morva/morva-blocks/blocks/navigation/reads/navigation_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The colour a mark has when none is given (poi and hidden).
inline constexpr std::array<float, 3> default_mark_color{0.3f, 0.7f, 1.0f};
/// The colour an objective has when none is given.
inline constexpr std::array<float, 3> objective_color{1.0f, 0.62f, 0.05f};

struct MarkSpec {
    std::string icon;
    std::string label;
    std::array<float, 3> color = default_mark_color;
    NavigationKind kind = NavigationKind::poi;
    bool operator==(const MarkSpec&) const = default;
};

/// A mark only one player sees.
struct OwnMark {
    ScriptId entity = 0;
    MarkSpec spec;
    bool operator==(const OwnMark&) const = default;
};

struct PlayerMarksState {
    std::vector<OwnMark> marks;
    std::vector<ScriptId> revealed;
    bool operator==(const PlayerMarksState&) const = default;
};

struct WaypointState {
    std::string label;
    std::string icon;
    std::vector<std::array<float, 3>> trail;
    /// The entity the waypoint follows; none for a fixed point.
    std::optional<ScriptId> target;
    /// World seconds of the last refresh; -1 for never.
    double trail_at = -1;
    /// The fixed point, or the followed entity's last written position (m).
    std::array<float, 3> position{0, 0, 0};
    bool operator==(const WaypointState&) const = default;
};

/// The block's settings (its context's); every default when the game does not use the block.
const NavigationSettings& navigation_settings(const world::World& world);

/// Every entity holding a `Marker`, ascending.
std::vector<ScriptId> marker_ids(const world::World& world);

/// A marker's mark and `visible_to` team; none without a `Marker`.
std::optional<std::pair<MarkSpec, std::string>> marker_of(const world::World& world,
                                                          ScriptId entity);

/// Writes the entity's whole `Marker`: the mark, seen by `team` (empty: everyone).
bool put_marker(world::World& world, ScriptId entity, const MarkSpec& spec,
                const std::string& team);

/// The player's own marks (one per entity item holding an id) and revealed markers; empty
/// without a `PlayerMarks`.
PlayerMarksState player_marks_of(const world::World& world, ScriptId player);

/// Writes the player's whole `PlayerMarks`.
bool put_player_marks(world::World& world, ScriptId player, const PlayerMarksState& state);

/// The player's waypoint; none without a `Waypoint`.
std::optional<WaypointState> waypoint_of(const world::World& world, ScriptId player);

/// Writes the player's whole `Waypoint`.
bool put_waypoint(world::World& world, ScriptId player, const WaypointState& state);

/// Removes the player's `Waypoint` (a refusal is dropped).
void remove_waypoint(world::World& world, ScriptId player);

}  // namespace morva::blocks
