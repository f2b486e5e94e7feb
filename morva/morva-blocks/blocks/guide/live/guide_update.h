#pragma once
// One current goal per player: the goal list a game gives (`set`, best first), the goal on show
// as the player's waypoint (through the navigation block's one road) and `Guide` HUD line,
// arrival, stuck players, rests, reached marks, re-arming and the hold at a reached goal. The
// per-player state `Guided` is an engine component of the player's entity, taken out for an
// update and put back, so nothing sees it half changed. Times are world seconds.

#include <array>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-blocks/blocks/guide/guide_goals.h"
#include "morva/morva-blocks/blocks/guide/reads/guide_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A listed goal: where it leads and how it shows.
struct ListedGoal {
    GuideGoal goal;
    std::string label;
    std::string icon;
    std::string text;
    /// May become current while the guide holds.
    bool urgent = false;
    /// The player is never stuck on it.
    bool patient = false;
};

/// The goal on show, as it was when it became current.
struct ShownGoal {
    std::string key;
    std::string label;
    std::string icon;
    std::string text;
    std::variant<std::array<float, 3>, ScriptId> where;
    /// Whether the guide's waypoint for it is (meant to be) the player's waypoint.
    bool waypoint_given = false;
};

struct Guided {
    std::vector<ListedGoal> goals;
    std::optional<ShownGoal> shown;
    /// The key whose stuck anchor is kept.
    std::optional<std::string> tracked;
    double anchor_time = 0;
    std::array<float, 3> anchor_position{0, 0, 0};
    /// A goal rests while its time lies after now.
    std::map<std::string, double, std::less<>> rests;
    std::set<std::string> reached;
    double next_look = 0;
    double hold_until = 0;
};

/// The goal list of a raw `set` call's ten lists (arguments 1 to 10), or its refusal text.
std::expected<std::vector<ListedGoal>, std::string> read_guide_goals(const world::World& world,
                                                                     std::span<const Value> args);

/// The player's state; the default one when the player holds none.
Guided guided_of(const world::World& world, ScriptId player);

/// Whether the player's entity holds `Guided`.
bool is_guided(const world::World& world, ScriptId player);

/// Puts the state on the player's entity; false when the entity is gone.
bool put_guided(world::World& world, ScriptId player, Guided state);

/// Steps the player's guide: the waypoint judged, arrival, dropped targets, re-arming, the
/// stuck check, the choice of goal and the `Guide` component.
void update_guide(world::World& world, ScriptId player, bool arrived);

/// The block's system: every guided joined player, with this tick's navigation arrivals.
void guide_system(world::World& world);

}  // namespace morva::blocks
