#pragma once
// What a client reads of the abilities block on its mirror world: the loadout as its buttons
// show it at a given time (charges brought up to that time, whether each could be cast), the
// ids of all the game's abilities, the local player's cooldowns, and what the abilities block
// asks of a caster.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/abilities/ability_state.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's abilities as the action bar shows them.
struct AbilityStateView {
    /// One per loadout entry that names an `[[abilities]]` row, in loadout order.
    std::vector<AbilityButton> views;
    double mana = 0;
    /// The `mana` setting.
    double max_mana = 100;
    /// Some `[[abilities]]` row costs mana.
    bool uses_mana = false;
    bool stunned = false;
    bool operator==(const AbilityStateView&) const = default;
};

/// A loadout ability that is cooling down: seconds until its next charge comes back.
struct AbilityCooldown {
    std::string id;
    double remaining = 0;
    bool operator==(const AbilityCooldown&) const = default;
};

/// Whether the player may cast at `now` (world s): not in a private place, alive (health above
/// 0 or none), not stunned by the statuses of the abilities block's `[[status]]` rows.
CasterFacts caster_facts(const world::World& world, ScriptId player, double now);

/// The view of `state` for that player at `time` (world s): each entry recharged to that time
/// (in memory only) and tested for a cast.
AbilityStateView ability_state_from(const world::World& world, ScriptId player, AbilityState state,
                                    double time);

/// The player's `Abilities` seen at `time`; none without the component.
std::optional<AbilityStateView> ability_state_at(const world::World& world, ScriptId player,
                                                 double time);

/// The client's own copy of the loadout seen at `time`; none in, none out.
std::optional<std::vector<AbilityButton>> ability_moves(const std::optional<LocalAbilities>& local,
                                                        const world::World& world, ScriptId player,
                                                        double time);

/// The ids of all `[[abilities]]` rows, in table order.
std::vector<std::string> ability_ids(const world::World& world);

/// The player's loadout abilities whose next charge is still to come at the world's own time
/// (its tick over the tick rate), in loadout order.
std::vector<AbilityCooldown> ability_cooldowns(const world::World& world, ScriptId player);

}  // namespace morva::blocks
