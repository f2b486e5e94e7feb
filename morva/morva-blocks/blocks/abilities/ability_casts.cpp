/*
 * Restores charges over time, works out the moves a cast gives, and predicts the local player's
 * casts. Prediction first brings mana and charges up to the tick, then handles the presses in
 * order, spending from the same local state, so an earlier press can leave too little for a later
 * one. A ready time of 0 means that no cooldown is running.
 */
#include "morva/morva-blocks/blocks/abilities/ability_casts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace morva::blocks {

double ability_power(const AbilityRow& ability) {
    // Zero, negative and NaN powers all fail this test and fall through to the kind's default.
    if (ability.power > 0) return ability.power;
    switch (ability.kind) {
        case AbilityKind::dash:
            return 12;
        case AbilityKind::heal:
            return 25;
        case AbilityKind::area:
            return 6;
        case AbilityKind::shield:
            return 50;
        case AbilityKind::blink:
            return 8;
        default:
            return 0;
    }
}

void recharge(AbilityEntry& entry, const AbilityRow& ability, double now) {
    // A row with 0 charges still counts as having one.
    const auto max = static_cast<std::uint32_t>(std::clamp<std::int64_t>(ability.charges, 1, 9));
    if (entry.ready_at > 0 && now >= entry.ready_at) {
        if (entry.charges >= max) {
            entry.ready_at = 0;
            return;
        }
        // Several cooldowns may have passed since the last call. With 3 charges at most, none
        // left, ready at 10 and a cooldown of 5, a call at 16 gives charges at 10 and 15 and
        // leaves the next at 20. Adding to the old ready time instead of to now keeps the leftover
        // second.
        while (true) {
            ++entry.charges;
            if (entry.charges >= max) {
                entry.ready_at = 0;
                return;
            }
            entry.ready_at += ability.cooldown;
            if (!(entry.ready_at > 0 && now >= entry.ready_at)) return;
        }
    }
    if (entry.charges >= max) entry.ready_at = 0;
}

std::vector<DeclaredMove> cast_moves(const AbilityRow& ability) {
    std::vector<DeclaredMove> moves;
    if (ability.kind == AbilityKind::dash) {
        DeclaredMove dash;
        dash.key.clear();
        dash.dash = static_cast<float>(std::max(ability_power(ability), 0.0));
        moves.push_back(dash);
    } else if (ability.kind == AbilityKind::blink) {
        moves.push_back(blink_move(static_cast<float>(ability_power(ability))));
    }
    if (!declared_move_is_empty(ability.move)) moves.push_back(ability.move);
    return moves;
}

std::vector<DeclaredMove> ability_actions(LocalAbilities& local, const AbilitiesSettings& settings,
                                          std::span<const AbilityRow> ability_rows,
                                          const CasterFacts& caster,
                                          std::span<const std::string> pressed, std::uint32_t tick,
                                          std::uint32_t tick_hz) {
    std::vector<DeclaredMove> moves;
    // Returns before touching the local state, so neither mana nor the regeneration tick advances.
    if (!settings.auto_cast) return moves;
    const double hz = std::max<std::uint32_t>(tick_hz, 1);
    AbilityState& state = local.state;
    // Steps one tick at a time and remembers the last one counted, so repeating a tick or passing
    // an older one adds nothing. At 20 ticks per second, a regeneration of 5 gives 0.25 mana a
    // step.
    while (local.regen_tick < tick) {
        ++local.regen_tick;
        const double mana = state.mana + settings.mana_regen / hz;
        // With a NaN limit, std::min would return the NaN and spoil the mana for good, so the cap
        // is left out.
        state.mana = std::isnan(settings.mana) ? mana : std::min(settings.mana, mana);
    }
    const double now = tick / hz;
    for (AbilityEntry& entry : state.entries) {
        if (const AbilityRow* ability = ability_row_with_id(ability_rows, entry.id))
            recharge(entry, *ability, now);
    }
    for (const std::string& id : pressed) {
        const AbilityRow* ability = ability_row_with_id(ability_rows, id);
        if (!ability || ability_castability(caster, state, *ability) != AbilityCastability::ready) {
            continue;
        }
        // Dereferenced below without an end check, so the ready answer above must imply that the
        // loadout holds this id.
        auto entry = std::find_if(state.entries.begin(), state.entries.end(),
                                  [&](const AbilityEntry& e) { return e.id == id; });
        const auto max =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(ability->charges, 1, 9));
        // Tested before the charge is spent: a cast from full starts the timer, and a cast while
        // one runs leaves it alone. With 3 charges and a cooldown of 5, casts at 10 and 11 leave 1
        // charge, and the next still returns at 15.
        if (entry->charges >= max || entry->ready_at <= 0)
            entry->ready_at = now + ability->cooldown;
        if (entry->charges > 0) --entry->charges;
        // Without a cooldown nothing would bring the charge back later, so it is refilled at once.
        if (ability->cooldown <= 0) {
            entry->charges = max;
            entry->ready_at = 0;
        }
        const double left = state.mana - ability->cost;
        state.mana = left > 0 ? left : 0;
        for (DeclaredMove& move : cast_moves(*ability)) moves.push_back(std::move(move));
    }
    return moves;
}

}  // namespace morva::blocks
