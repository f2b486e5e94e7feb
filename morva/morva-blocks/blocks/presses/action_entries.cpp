#include "morva/morva-blocks/blocks/presses/action_entries.h"

#include <cmath>

namespace morva::blocks {

namespace {

const dravo::package::DataValue* press_field(const dravo::package::DataMap& press,
                                             std::string_view key) {
    for (const dravo::package::DataEntry& entry : press) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

}  // namespace

std::vector<ActionEntry> action_entries(std::span<const dravo::package::ActionDef> actions) {
    std::vector<ActionEntry> entries;
    for (const dravo::package::ActionDef& action : actions) {
        if (action.press.empty()) continue;
        ActionEntry entry;
        entry.id = action.id;
        if (const auto* move = press_field(action.press, "move")) {
            auto read = parse_declared_move(*move, action.id);
            if (auto* made = std::get_if<DeclaredMove>(&read)) entry.move = std::move(*made);
        }
        if (const auto* cooldown = press_field(action.press, "cooldown");
            cooldown && cooldown->as_number()) {
            const double seconds = *cooldown->as_number();
            entry.cooldown = seconds >= 0 ? seconds : 0;  // NaN and negatives read as 0
        }
        if (const auto* when = press_field(action.press, "when"); when && when->as_string())
            entry.when = *when->as_string();
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace morva::blocks
