// The checks of declared actions: each action's own rules, repeats of ids and tap slots, and
// the number of game actions a game may declare.

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "lib/base/text.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/package/validate_text.h"

namespace morva::world::package {

namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;

constexpr std::size_t max_game_actions = 8;
constexpr std::size_t max_label_chars = 24;

bool is_built_in(std::string_view id) {
    return id == "jump" || id == "primary" || id == "interact";
}

/// A lowercase letter a to z that is none of `refused`.
bool is_key_allowed(char32_t key, std::string_view refused) {
    return key >= 'a' && key <= 'z' &&
           refused.find(static_cast<char>(key)) == std::string_view::npos;
}

}  // namespace

bool is_game_action(std::string_view id) {
    static constexpr std::array<std::string_view, 5> engine_ids{"jump", "sprint", "crouch",
                                                                "primary", "interact"};
    return std::find(engine_ids.begin(), engine_ids.end(), id) == engine_ids.end();
}

std::optional<std::string> validate_action(const ActionDef& action) {
    const std::string& id = action.id;
    if (!is_plain_name(id, 1, 16, false, "_"))
        return fmt::format("action id \"{}\" must match [a-z_]{{1,16}}", id);
    const std::size_t label_chars = base::count_chars(action.label);
    if (is_built_in(id)) {
        if (action.key && !is_key_allowed(*action.key, "wasdh")) {
            return fmt::format("{}: key must be a lowercase letter other than w, a, s, d and h",
                               id);
        }
        if (label_chars > max_label_chars) {
            return fmt::format("{}: label must be at most {} characters", id, max_label_chars);
        }
        return std::nullopt;
    }
    if (action.slot == ActionSlot::Off) {
        return fmt::format("{}: only a built-in can be off; Actions.show hides a game action", id);
    }
    if (id == "move" || id == "look") return fmt::format("\"{}\" is a built-in action", id);
    if (label_chars < 1 || label_chars > max_label_chars) {
        return fmt::format("{}: label must be 1 to {} characters", id, max_label_chars);
    }
    if (!is_icon_name(action.icon)) {
        return fmt::format("{}: icon must be an icon name like \"reload\"", id);
    }
    if (action.key && !is_key_allowed(*action.key, "wasdefh")) {
        return fmt::format("{}: key must be a lowercase letter other than w, a, s, d, e, f and h",
                           id);
    }
    if (action.priority < 1 || action.priority > 9) {
        return fmt::format("{}: priority must be 1 to 9", id);
    }
    return std::nullopt;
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
