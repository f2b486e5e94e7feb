#pragma once
// The abilities block's context in a world: its settings, its `[[abilities]]` and `[[status]]`
// rows read once, its kinds, the handles of its events and of the health calls it makes; built
// once per world when its blocks are set. It sits beside the declaration because the ability
// readers below the behaviour (the client's among them) take it too; only code above the world
// includes it.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct AbilitiesContext {
    AbilitiesSettings settings;
    /// The `[[abilities]]` rows, read once, in row order, and as values for the game actions.
    std::vector<AbilityRow> abilities;
    std::vector<ValueList> ability_rows;
    /// The ability ids in row order: the names of the actions that cast them.
    std::vector<std::string> action_names;
    /// The colour of the first shield ability that sets one; none when none does.
    std::optional<schema::Rgb> shield_colour;
    /// The built-in statuses and the `[[status]]` rows' definitions.
    StatusDefs status_defs;
    world::KindIndex abilities_kind = 0, status_pad = 0;
    std::optional<world::KindIndex> lingering, speed_scale, move_modifier, linger, move_effects;
    world::EventHandle cast, refused, applied, expired, ticked;
    /// The health block's `Died`, which clears statuses.
    std::optional<world::EventHandle> died;
    world::BlockFunctionHandle damage, heal;
};

/// Builds the context of the world's abilities block.
AbilitiesContext resolve_abilities_context(world::ContextResolver& r);

/// The world's abilities context; null when the game does not use the block.
inline const AbilitiesContext* abilities_context(const world::World& world) {
    return world::block_context<AbilitiesContext>(world);
}

/// The settings of the world's abilities block (the defaults when the game does not use it).
AbilitiesSettings abilities_settings_of(const world::World& world);

}  // namespace morva::blocks
