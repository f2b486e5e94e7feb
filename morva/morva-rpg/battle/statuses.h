#pragma once
// Battle statuses: the seven built-in ones, putting a status on or taking it off, and each
// round's end (status damage, regeneration, turns counted down).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-rpg/battle/battle.h"

namespace morva::rpg {

/// "poison", "haste", "sleep", "stun", "might", "slow", "guard"; any other name none.
std::optional<StatusDef> builtin_status(std::string_view name);

/// A definition with every number and flag neutral.
StatusDef new_status_def(std::string name, std::string label);

/// Puts the status on a living fighter (turns 0 count as 1) or resets the turns of the one it
/// has; the battle's own table first, then the built-ins; an unknown name does nothing.
void add_status(Battle& battle, FighterRef target, std::string_view name, std::uint32_t turns,
                BattleEvents& events);

/// Takes every status of that name off; logs once when there was one.
void clear_status(Battle& battle, FighterRef target, std::string_view name, BattleEvents& events);

/// One living fighter's round end: loss, regain, count down.
void end_round_statuses(Battle& battle, FighterRef who, BattleEvents& events);

/// The product of a factor over the fighter's statuses.
double status_factor(const Fighter& f, double StatusDef::*factor);

}  // namespace morva::rpg
