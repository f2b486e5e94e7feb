#pragma once
// The guide's goals as the guide block keeps them, and which reached goals a player has walked
// far enough away from to point at them again.

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One goal of a player's guide list.
struct GuideGoal {
    /// At most 32 bytes.
    std::string key;
    /// Whether the goal follows someone (it then re-arms at 6 m at the least).
    bool follow = false;
    /// Distance (m) past which a reached goal points again; 0 or less never.
    float rearm = 0;
    /// A fixed point (m), or the entity whose position is read each time.
    std::variant<std::array<float, 3>, ScriptId> where;
};

/// The position (m) of an entity, none when it has none.
using PositionOf = std::function<std::optional<std::array<float, 3>>(ScriptId)>;

/// The reached keys, in key order, whose goal the player at `player` (m) is now farther from
/// than its re-arm distance; a key without a goal, a goal that never re-arms and an entity
/// without a position are skipped.
std::vector<std::string> goals_to_rearm(const std::set<std::string>& reached,
                                        const std::vector<GuideGoal>& goals,
                                        std::array<float, 3> player, const PositionOf& position_of);

}  // namespace morva::blocks
