#include "morva/morva-blocks/blocks/guide/guide_goals.h"

#include <algorithm>
#include <cmath>

namespace morva::blocks {

std::vector<std::string> goals_to_rearm(const std::set<std::string>& reached,
                                        const std::vector<GuideGoal>& goals,
                                        std::array<float, 3> player,
                                        const PositionOf& position_of) {
    std::vector<std::string> keys;
    for (const std::string& key : reached) {
        auto goal = std::find_if(goals.begin(), goals.end(),
                                 [&](const GuideGoal& g) { return g.key == key; });
        if (goal == goals.end()) continue;
        const float distance = goal->follow ? std::max(goal->rearm, 6.0f) : goal->rearm;
        if (!(distance > 0)) continue;
        std::optional<std::array<float, 3>> place;
        if (const auto* point = std::get_if<std::array<float, 3>>(&goal->where)) {
            place = *point;
        } else if (position_of) {
            place = position_of(std::get<ScriptId>(goal->where));
        }
        if (!place) continue;
        const double dx = double(player[0]) - (*place)[0];
        const double dy = double(player[1]) - (*place)[1];
        const double dz = double(player[2]) - (*place)[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > distance) keys.push_back(key);
    }
    return keys;
}

}  // namespace morva::blocks
