// The checks of declared actions: each action's own rules, repeats of ids and tap slots, and
// the number of game actions a game may declare.

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/package/validate_text.h"

namespace morva::world::package {

namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;

constexpr std::size_t max_game_actions = 8;

}  // namespace

bool is_game_action(std::string_view id) {
    static constexpr std::array<std::string_view, 5> engine_ids{"jump", "sprint", "crouch",
                                                                "primary", "interact"};
    return std::find(engine_ids.begin(), engine_ids.end(), id) == engine_ids.end();
}

Issues check_action_list(std::span<const ActionDef> actions, const std::string& path) {
    Issues issues;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ActionDef& action = actions[i];
        const std::string at = fmt::format("{}[{}]", path, i);
        const auto earlier = actions.subspan(0, i);
        if (auto message = validate_action(action)) {
            issues.push_back({at, std::move(*message)});
        } else if (std::any_of(earlier.begin(), earlier.end(),
                               [&](const ActionDef& a) { return a.id == action.id; })) {
            issues.push_back({at, fmt::format("duplicate action id \"{}\"", action.id)});
        } else if ((action.slot == ActionSlot::LeftTap || action.slot == ActionSlot::RightTap) &&
                   std::any_of(earlier.begin(), earlier.end(),
                               [&](const ActionDef& a) { return a.slot == action.slot; })) {
            issues.push_back({at, fmt::format("{}: another action already has {}", action.id,
                                              dravo::package::action_slot_name(action.slot))});
        }
    }
    if (!actions.empty()) {
        const auto count = static_cast<std::size_t>(
            std::count_if(actions.begin(), actions.end(),
                          [](const ActionDef& a) { return is_game_action(a.id); }));
        if (count > max_game_actions) {
            issues.push_back(
                {path, fmt::format("at most {} actions, got {}", max_game_actions, count)});
        }
    }
    return issues;
}

}  // namespace morva::world::package
