#pragma once
// A player's abilities on the server: the `Abilities` component read and written, fresh and
// merged loadout entries, why a cast would be refused, and the cast itself (its checks, the
// charge and mana it spends, the caster's moves and the kind's effect).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/ability_state.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's loadout and mana; none without `Abilities`.
std::optional<AbilityState> abilities_of(const world::World& world, ScriptId player);

/// Writes `Abilities` whole unless it already holds exactly this state.
void store_abilities(world::World& world, ScriptId player, const AbilityState& state);

/// An entry with every charge ready; none for an id without a row.
std::optional<AbilityEntry> fresh_ability_entry(const world::World& world, std::string_view id);

/// The loadout of `ids` in order (at most `loadout_limit`, each once, ids without a row skipped),
/// keeping the state of the entries `old` already has.
std::vector<AbilityEntry> merge_loadout(const world::World& world,
                                        std::span<const AbilityEntry> old,
                                        std::span<const std::string> ids);

/// What the world says of a caster: in a private place, dead, stunned.
CasterFacts server_caster_facts(const world::World& world, ScriptId player);

/// The refusal text of a cast ("locked", "dead", "stunned", "cooldown", "mana"); none when it
/// would go off.
std::optional<std::string> cast_refusal(const world::World& world, ScriptId player,
                                        const AbilityState& state, const AbilityRow& row);

/// Casts the ability for the player; true when it went off (`Cast`), false when refused
/// (`Refused`) or when the id or the player's `Abilities` is missing (no event).
bool cast_ability(world::World& world, ScriptId player, std::string_view id);

/// The mana and charges of every joined player brought up to the world time, read in place;
/// only a loadout that changes is read whole and written.
void regenerate_abilities(world::World& world, std::span<const ScriptId> players);

}  // namespace morva::blocks
