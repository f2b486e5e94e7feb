#include "morva/morva-blocks/blocks/abilities/ability_state.h"

#include <algorithm>
#include <limits>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

// Fields of `Abilities`.
constexpr std::size_t ids_at = 0, ready_at_at = 1, charges_at = 2, mana_at = 3;

const Value* list_item(std::span<const Value> values, std::size_t field, std::size_t at) {
    const Value* list = item_at(values, field);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, at) : nullptr;
}

const AbilityEntry* entry_of(const AbilityState& state, std::string_view id) {
    for (const AbilityEntry& entry : state.entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace

AbilityState read_ability_state(std::span<const Value> abilities) {
    AbilityState state;
    state.mana = float_of(item_at(abilities, mana_at));
    const Value* ids = item_at(abilities, ids_at);
    if (!ids || !ids->as_list()) return state;
    for (std::size_t i = 0; i < ids->as_list()->size(); ++i) {
        AbilityEntry entry;
        entry.id = text_of(list_item(abilities, ids_at, i));
        entry.ready_at = float_of(list_item(abilities, ready_at_at, i));
        entry.charges = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(int_of(list_item(abilities, charges_at, i)), 0,
                                     std::numeric_limits<std::uint32_t>::max()));
        state.entries.push_back(std::move(entry));
    }
    return state;
}

AbilityCastability ability_castability(const CasterFacts& caster, const AbilityState& state,
                                       const AbilityRow& ability) {
    const AbilityEntry* entry = entry_of(state, ability.id);
    if (!caster.can_cast || !entry) return AbilityCastability::not_usable;
    if (!caster.alive) return AbilityCastability::not_alive;
    if (caster.stunned) return AbilityCastability::stunned;
    if (entry->charges == 0) return AbilityCastability::no_charge;
    if (ability.cost > state.mana) return AbilityCastability::no_mana;
    return AbilityCastability::ready;
}

std::vector<AbilityButton> ability_buttons(const AbilityState& state,
                                           std::span<const ValueList> ability_rows, double now,
                                           const CasterFacts& caster) {
    std::vector<AbilityButton> buttons;
    for (const AbilityEntry& entry : state.entries) {
        const auto row =
            std::find_if(ability_rows.begin(), ability_rows.end(), [&](const ValueList& r) {
                const Value* id = item_at(r, 0);
                return id && id->as_str() && *id->as_str() == entry.id;
            });
        if (row == ability_rows.end()) continue;
        const AbilityRow ability = read_ability_row(*row);
        AbilityButton button;
        button.id = ability.id;
        button.label = ability.label;
        button.icon = ability.icon;
        button.cooldown = ability.cooldown;
        const double wait = entry.ready_at - now;
        button.next_charge_in = entry.ready_at > 0 && wait > 0 ? wait : 0;
        button.cost = ability.cost;
        button.charges = std::min<std::int64_t>(ability.charges, entry.charges);
        button.max_charges = ability.charges;
        button.castability = ability_castability(caster, state, ability);
        button.kind = ability.kind;
        buttons.push_back(std::move(button));
    }
    return buttons;
}

}  // namespace morva::blocks
