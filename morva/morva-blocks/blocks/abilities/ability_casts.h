#pragma once
// How the abilities block's charges come back with time, the moves a cast gives its caster,
// and the client's prediction of its own player's casts from a local copy of the loadout.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/ability_state.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

/// The row's power when above 0, else its kind's own (dash 12, heal 25, area 6, shield 50,
/// blink 8, else 0).
double ability_power(const AbilityRow& ability);

/// Brings one entry up to `now` (world s): each cooldown that has passed gives back one charge,
/// counted from the previous one, never above the row's charges; ready time 0 once full.
void recharge(AbilityEntry& entry, const AbilityRow& ability, double now);

/// The moves a cast gives its caster: a dash or a blink by the ability's power, then the row's
/// own move unless it is neutral.
std::vector<DeclaredMove> cast_moves(const AbilityRow& ability);

/// The client's copy of its player's loadout.
struct LocalAbilities {
    AbilityState state;
    /// The world tick up to which mana has come back.
    std::uint32_t regen_tick = 0;
};

/// The moves of the abilities pressed at `tick`, in press order, as the server's casts would
/// give them: mana and charges are brought up to the tick, a press that would be refused gives
/// nothing, and each cast spends its charge and mana in `local`. Nothing without auto-cast.
std::vector<DeclaredMove> ability_actions(LocalAbilities& local, const AbilitiesSettings& settings,
                                          std::span<const AbilityRow> ability_rows,
                                          const CasterFacts& caster,
                                          std::span<const std::string> pressed, std::uint32_t tick,
                                          std::uint32_t tick_hz);

}  // namespace morva::blocks
