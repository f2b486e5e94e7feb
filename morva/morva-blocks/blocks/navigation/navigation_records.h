#pragma once
// The navigation block's records: its components (`Marker`, `PlayerMarks`, `Waypoint`) and its
// events' payload, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// How a mark shows: poi 0, objective 1, hidden 2 (shown only to players who revealed it).
enum class NavigationKind : std::uint8_t { poi, objective, hidden };

/// A `PlayerMarks` holds at most this many own marks and revealed markers.
inline constexpr std::size_t own_mark_limit = 16;
inline constexpr std::size_t revealed_limit = 256;

/// A place's `Marker`, seen by every player its `visible_to` names (empty or "all": everyone).
struct MarkerRecord {
    std::string icon;
    schema::Rgb color{0.3f, 0.7f, 1.0f};
    std::string label;
    /// A `NavigationKind`.
    std::uint16_t kind = 0;
    std::string visible_to;
    bool operator==(const MarkerRecord&) const = default;
    static const FieldTable<MarkerRecord>& table();
};

/// A player's `PlayerMarks`: its own marks as parallel lists (one item per mark, in the order
/// first made) and the hidden markers it revealed.
struct PlayerMarksRecord {
    std::vector<std::optional<ScriptId>> entities;
    std::vector<std::string> icons;
    std::vector<schema::Rgb> colors;
    std::vector<std::string> labels;
    /// `NavigationKind`s.
    std::vector<std::uint16_t> kinds;
    std::vector<std::optional<ScriptId>> revealed;
    bool operator==(const PlayerMarksRecord&) const = default;
    static const FieldTable<PlayerMarksRecord>& table();
};

/// A player's one `Waypoint`.
struct WaypointRecord {
    /// The fixed point, or the followed entity's last written position (m).
    schema::Vec3 position{0, 0, 0};
    /// The entity the waypoint follows; none for a fixed point.
    std::optional<ScriptId> target;
    std::string label;
    std::string icon;
    std::vector<schema::Vec3> trail;
    /// World seconds of the last refresh; -1 for never.
    double trail_at = -1;
    bool operator==(const WaypointRecord&) const = default;
    static const FieldTable<WaypointRecord>& table();
};

/// `Arrived`, `WaypointSet` and `WaypointCleared`: a player's waypoint by its label.
struct WaypointEvent {
    std::optional<ScriptId> player;
    std::string label;
    bool operator==(const WaypointEvent&) const = default;
    static const FieldTable<WaypointEvent>& table();
};

}  // namespace morva::blocks
