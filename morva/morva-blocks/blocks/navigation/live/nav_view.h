#pragma once
// What one player's map shows: the places marked for everyone that the player's team may see,
// the player's own marks, the hidden markers the player revealed, the automatic marks other
// blocks' data gives (the tracked quest step's target, shops and crafting stations, the next
// checkpoint, teammates and enemies, NPCs that would talk) and the player's waypoint with its
// trail. Only entities in the player's place are shown. Objectives come first, each entity at
// most once, never the player's own, at most 128 marks.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"

namespace morva::blocks {

/// How a mark of a view shows.
enum class MarkClass : std::uint8_t { place, objective, teammate, enemy };

struct NavigationMark {
    std::string icon;
    std::string label;
    ScriptId entity = 0;
    std::array<float, 3> color{};
    MarkClass mark_class = MarkClass::place;
    bool operator==(const NavigationMark&) const = default;
};

struct NavigationView {
    std::vector<NavigationMark> marks;
    std::vector<std::array<float, 3>> trail;
    std::optional<WaypointState> waypoint;
};

/// The team colour of a name: the eight named colours, else by the name's position in the
/// teams block's `teams` setting (mod 8), else red.
std::array<float, 3> team_colour(const world::World& world, std::string_view name);

/// The viewer's view; none when the game does not use the navigation block.
std::optional<NavigationView> gather_view(const world::World& world, ScriptId viewer);

/// The view as a client receives it: non-finite colours and points dropped, at most 128 marks
/// and 64 trail points, texts cut to 48 bytes.
dravo::net::ui::NavView navigation_view(NavigationView view);

/// The player's view as sent, by the player's key; none without the block or the player.
std::optional<dravo::net::ui::NavView> gather_marks_for(world::World& world,
                                                        world::PlayerKey player);

}  // namespace morva::blocks
