/*
 * Converts a player's `Abilities` between the component's parallel lists and one `AbilityEntry`
 * per slot, and works out from that state what can be cast. Reading is lenient and writing is
 * strict: `ability_state` fills gaps with zeros, while `abilities_record` cuts the state down to
 * the component's limits. `ability_buttons` joins the slots with their rows and asks
 * `ability_castability` about each button it makes. Nothing here touches the world, so callers
 * pass in the time and the caster's facts.
 */
#include "morva/morva-blocks/blocks/abilities/ability_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morva::blocks {

namespace {

const AbilityEntry* entry_of(const AbilityState& state, std::string_view id) {
    for (const AbilityEntry& entry : state.entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace

AbilityState ability_state(const AbilitiesRecord& record) {
    AbilityState state;
    state.mana = record.mana;
    state.entries.reserve(record.ids.size());
    // `ids` sets the number of slots. Items beyond its length in the other two lists are dropped.
    for (std::size_t i = 0; i < record.ids.size(); ++i) {
        AbilityEntry entry;
        entry.id = record.ids[i];
        entry.ready_at = i < record.ready_at.size() ? record.ready_at[i] : 0;
        const std::int64_t charges = i < record.charges.size() ? record.charges[i] : 0;
        // Clamped before the cast, since an unsigned cast alone would turn -1 into 4294967295
        // charges.
        entry.charges = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(charges, 0, std::numeric_limits<std::uint32_t>::max()));
        state.entries.push_back(std::move(entry));
    }
    return state;
}

AbilityState read_ability_state(std::span<const Value> abilities) {
    return ability_state(read_record<AbilitiesRecord>(abilities));
}

AbilitiesRecord abilities_record(const AbilityState& state) {
    AbilitiesRecord record;
    for (const AbilityEntry& entry : state.entries) {
        // Later entries are dropped without an error, so a caller that must not lose one has to
        // check the size first, as `grant` does.
        if (record.ids.size() == loadout_limit) break;
        record.ids.push_back(entry.id);
        record.ready_at.push_back(std::clamp(entry.ready_at, 0.0, 4294967296.0));
        record.charges.push_back(std::min<std::int64_t>(entry.charges, 9));
    }
    // The finite test comes first because `std::clamp` would let NaN through, and would turn
    // infinity into full mana.
    record.mana = std::isfinite(state.mana) ? std::clamp(state.mana, 0.0, 10000.0) : 0.0;
    return record;
}

AbilityCastability ability_castability(const CasterFacts& caster, const AbilityState& state,
                                       const AbilityRow& ability) {
    const AbilityEntry* entry = entry_of(state, ability.id);
    // The missing entry is ruled out here, which is what lets the charge test below dereference
    // `entry`.
    if (!caster.can_cast || !entry) return AbilityCastability::not_usable;
    if (!caster.alive) return AbilityCastability::not_alive;
    if (caster.stunned) return AbilityCastability::stunned;
    if (entry->charges == 0) return AbilityCastability::no_charge;
    // A cost equal to the mana held is still castable.
    if (ability.cost > state.mana) return AbilityCastability::no_mana;
    return AbilityCastability::ready;
}

std::vector<AbilityButton> ability_buttons(const AbilityState& state,
                                           std::span<const AbilityRow> ability_rows, double now,
                                           const CasterFacts& caster) {
    std::vector<AbilityButton> buttons;
    for (const AbilityEntry& entry : state.entries) {
        const AbilityRow* row = ability_row_with_id(ability_rows, entry.id);
        if (!row) continue;
        const AbilityRow& ability = *row;
        AbilityButton button;
        button.id = ability.id;
        button.label = ability.label;
        button.icon = ability.icon;
        button.cooldown = ability.cooldown;
        const double wait = entry.ready_at - now;
        // With `ready_at` 12 and `now` 10 this gives 2. A time already past gives 0 rather than a
        // negative wait.
        button.next_charge_in = entry.ready_at > 0 && wait > 0 ? wait : 0;
        button.cost = ability.cost;
        // The stored count can exceed the row's: with 3 stored and a row that allows 2, the button
        // shows 2 of 2.
        button.charges = std::min<std::int64_t>(ability.charges, entry.charges);
        button.max_charges = ability.charges;
        button.castability = ability_castability(caster, state, ability);
        button.kind = ability.kind;
        buttons.push_back(std::move(button));
    }
    return buttons;
}

}  // namespace morva::blocks
