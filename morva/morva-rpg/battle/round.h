#pragma once
// Round resolution: the turn order, the flee roll, the enemies' own choice of action, script
// orders for enemy turns, and the round's end. A round runs until it ends, the battle is
// decided, or a script must answer (the battle's `pending`); the next call goes on from there.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-rpg/battle/battle.h"

namespace morva::rpg {

/// Plays the round on from where it stands; the events logged by this call.
BattleEvents run_round(Battle& battle);
BattleEvents resolve_round(Battle& battle);

/// The round's turn queue, front first (one unit roll per living fighter, heroes first).
std::vector<FighterRef> turn_order(Battle& battle, bool include_heroes);

/// The mean `spd` of the living fighters and their count; (0, 1) when none is living.
std::pair<double, std::uint64_t> average_speed(const std::vector<Fighter>& fighters);

/// Stores a script's order for an enemy turn; ignored when the slot or the target's slot is
/// outside its side.
void set_enemy_order(Battle& battle, std::uint32_t enemy, std::string skill,
                     std::optional<FighterRef> target);

/// Whether an action rule holds for the enemy in the battle's round.
bool action_rule_holds(const ActionRule& rule, const Fighter& enemy, std::uint32_t round);

}  // namespace morva::rpg
