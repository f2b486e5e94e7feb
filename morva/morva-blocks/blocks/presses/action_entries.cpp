#include "morva/morva-blocks/blocks/presses/action_entries.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::vector<PressEntry> action_entries(std::span<const dravo::package::ActionDef> actions) {
    std::vector<PressEntry> entries;
    for (const dravo::package::ActionDef& action : actions) {
        if (action.press.empty()) continue;
        PressEntry entry;
        entry.key = action.id;
        if (const auto* move = data_entry(action.press, "move")) {
            auto read = parse_declared_move(*move, action.id);
            if (auto* made = std::get_if<DeclaredMove>(&read)) entry.move = std::move(*made);
        }
        if (const auto* cooldown = data_entry(action.press, "cooldown");
            cooldown && cooldown->as_number()) {
            const double seconds = *cooldown->as_number();
            entry.cooldown = seconds >= 0 ? seconds : 0;  // NaN and negatives read as 0
        }
        if (const auto* when = data_entry(action.press, "when"); when && when->as_string())
            entry.when = *when->as_string();
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool press_cooling(std::span<const PressClockItem> clock, std::string_view key, double now) {
    for (const PressClockItem& item : clock) {
        if (item.key == key && item.ready > now + 0.000001) return true;
    }
    return false;
}

bool press_when_allows(std::string_view when, bool off_ground) {
    if (when == "grounded") return !off_ground;
    if (when == "airborne") return off_ground;
    return true;
}

void update_press_clock(std::vector<PressClockItem>& clock, const PressEntry& entry, double now) {
    std::erase_if(clock, [&](const PressClockItem& item) {
        return item.key == entry.key || !(item.ready > now);
    });
    if (entry.cooldown > 0) clock.push_back(PressClockItem{entry.key, now + entry.cooldown});
}

}  // namespace morva::blocks
