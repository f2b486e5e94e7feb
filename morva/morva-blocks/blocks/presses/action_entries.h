#pragma once
// Presses that move their presser: the entries of the game's declared actions (`when`, declared
// move, cooldown), a player's press clock of cooldowns, and the tests a press passes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

/// One press that moves its presser.
struct PressEntry {
    /// The action id, or "p" and the part's script id for a part's interaction move.
    std::string key;
    /// "any", "grounded", "airborne"; any other text sets no condition.
    std::string when = "any";
    DeclaredMove move;
    /// Seconds; at least 0.
    double cooldown = 0;
    bool operator==(const PressEntry&) const = default;
};

/// One entry per action with at least one press field, in action order: a `move` that does not
/// read is the neutral move, a `cooldown` that is not a number of at least 0 is 0, a `when`
/// that is not text is "any".
std::vector<PressEntry> action_entries(std::span<const dravo::package::ActionDef> actions);

/// One item of a player's press clock: a press key and the world time (s) it is ready again.
struct PressClockItem {
    std::string key;
    double ready = 0;
    bool operator==(const PressClockItem&) const = default;
};

/// Whether the clock holds the key with a ready time later than `now` + 0.000001 s.
bool press_cooling(std::span<const PressClockItem> clock, std::string_view key, double now);

/// Whether a press of that `when` may go off on the ground (`off_ground` false) or in the air.
bool press_when_allows(std::string_view when, bool off_ground);

/// Drops the entry's key and every item not ready after `now`, keeping the others' order, then
/// adds the entry's key ready at `now` + cooldown when its cooldown is above 0.
void update_press_clock(std::vector<PressClockItem>& clock, const PressEntry& entry, double now);

}  // namespace morva::blocks
