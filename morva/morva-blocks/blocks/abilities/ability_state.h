#pragma once
// A player's loadout state as the abilities block keeps it in the `Abilities` component, whether
// an ability can be cast now, and the buttons a client shows for the loadout.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One loadout slot.
struct AbilityEntry {
    std::string id;
    /// World time the next charge comes back (s); 0 when none is coming back.
    double ready_at = 0;
    /// Charges ready now.
    std::uint32_t charges = 0;
    bool operator==(const AbilityEntry&) const = default;
};

/// A player's loadout and mana.
struct AbilityState {
    std::vector<AbilityEntry> entries;
    double mana = 0;
    bool operator==(const AbilityState&) const = default;
};

/// The state an `Abilities` record holds: one entry per item of `ids`; a missing ready time or
/// charge count reads as 0.
AbilityState ability_state(const AbilitiesRecord& record);

/// The `Abilities` values (ids, ready_at, charges, mana) read through the record: a mistyped
/// ready time or charge count reads as 0, as does a negative count and a missing mana.
AbilityState read_ability_state(std::span<const Value> abilities);

/// The record of a state: its first `loadout_limit` entries, ready times and charges held to
/// the component's ranges, mana to 0..10000 (0 when not finite).
AbilitiesRecord abilities_record(const AbilityState& state);

/// Whether a cast would go off, or the first reason it would not, in the order they are tested.
enum class AbilityCastability : std::uint8_t {
    /// The player cannot cast at all, or the ability is not in the loadout.
    not_usable,
    not_alive,
    stunned,
    no_charge,
    /// The ability costs more than the mana held.
    no_mana,
    ready,
};

/// What the world says of the player that the loadout does not hold.
struct CasterFacts {
    /// False when the player may not cast anything (it stands in a private place).
    bool can_cast = true;
    bool alive = true;
    bool stunned = false;
};

/// Whether the player could cast the ability of that row now, from its state as given.
AbilityCastability ability_castability(const CasterFacts& caster, const AbilityState& state,
                                       const AbilityRow& ability);

/// One loadout slot as a client's button shows it.
struct AbilityButton {
    std::string id;
    std::string label;
    std::string icon;
    /// Seconds between charges.
    double cooldown = 0;
    /// Seconds until the next charge comes back; 0 when none is pending.
    double next_charge_in = 0;
    /// Mana per cast.
    double cost = 0;
    /// Charges ready now and the most the ability holds.
    std::int64_t charges = 0;
    std::int64_t max_charges = 1;
    AbilityCastability castability = AbilityCastability::not_usable;
    AbilityKind kind = AbilityKind::custom;
    bool operator==(const AbilityButton&) const = default;
};

/// One button per loadout entry whose id names an `[[abilities]]` row (the first with that id),
/// in loadout order; `now` in world seconds.
std::vector<AbilityButton> ability_buttons(const AbilityState& state,
                                           std::span<const AbilityRow> ability_rows, double now,
                                           const CasterFacts& caster);

}  // namespace morva::blocks
