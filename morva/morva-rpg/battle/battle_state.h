#pragma once
// Starting a battle, the heroes' commands for the coming round and the outcome rule, with the
// small reads every battle rule shares (a fighter by reference, living, kept from acting).
// Rule for references: a `FighterRef` from outside is checked with `fighter_at` before use; a
// slot outside its side is never indexed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-rpg/battle/setup.h"
#include "morva/morva-rpg/party/party.h"

namespace morva::rpg {

/// A battle from both setups: no stop, one empty pick per hero, `Choosing` round 1, `rng` =
/// seed.
Battle new_battle(HeroSetup heroes, TroopSetup troop, std::vector<std::string> scripted_enemies,
                  bool can_flee, std::uint64_t seed);

/// Whether some member has HP above 0.
bool any_hero_standing(const Party& party);

bool is_choosing(const Battle& battle);

/// The living, able heroes without a command, in slot order; empty unless choosing without
/// Flee.
std::vector<std::uint32_t> heroes_to_pick(const Battle& battle);

/// Checks and stores one hero's command.
PickAnswer choose_pick(Battle& battle, std::uint32_t hero, const Pick& pick);

/// Decides Won or Lost once one side is down; rolls the drops of a win.
void update_outcome(Battle& battle);

/// The fighter a reference names, or null when its slot is outside its side.
Fighter* fighter_at(Battle& battle, FighterRef ref);
const Fighter* fighter_at(const Battle& battle, FighterRef ref);

/// The side's list.
std::vector<Fighter>& side_of(Battle& battle, Side side);

inline bool is_living(const Fighter& f) { return f.hp > 0; }

/// The first active status that keeps the fighter from acting, or null.
const ActiveStatus* skipping_status(const Fighter& f);

/// Whether a target fits a target kind: one living enemy, one hero slot, or anything.
bool target_fits(const Battle& battle, TargetKind kind, const PickTarget& target);

/// The target kind of a bag item: that of the skill it casts, else `Ally`.
TargetKind item_target_kind(const Battle& battle, const std::string& item);

}  // namespace morva::rpg
