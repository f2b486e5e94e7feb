#pragma once
// The abilities block's context in a world: its settings, its `[[abilities]]` and `[[status]]`
// rows read once, its kinds, the handles of its events and of the health calls it makes; built
// once per world when its blocks are set and never changed after. The ability readers below the
// behaviour (the client's among them) take it too; only code above the world includes it. Every
// read here answers a reference or a pointer into the context: nothing is copied per call or per
// tick.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct AbilitiesContext {
    AbilitiesSettings settings;
    /// The `[[abilities]]` rows, read once and completed, in row order.
    std::vector<AbilityRow> abilities;
    /// The ability ids in row order: the names of the actions that cast them.
    std::vector<std::string> action_names;
    /// The colour of the first shield ability that sets one; none when none does.
    std::optional<schema::Rgb> shield_colour;
    /// Some `[[abilities]]` row costs mana.
    bool uses_mana = false;
    /// The built-in statuses and the `[[status]]` rows' definitions.
    StatusDefs status_defs;
    world::KindIndex abilities_kind = 0, status_pad = 0;
    std::optional<world::KindIndex> lingering, speed_scale, move_modifier, linger, move_effects;
    /// The position of the `speed` field of `MoveModifier`, when the world has the kind.
    std::optional<std::size_t> modifier_speed;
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
const AbilitiesSettings& abilities_settings_of(const world::World& world);

/// Every `[[abilities]]` row, in row order; none when the game does not use the block.
std::span<const AbilityRow> ability_rows(const world::World& world);

/// The first `[[abilities]]` row with that id; null when no row has it.
const AbilityRow* ability_row_by_id(const world::World& world, std::string_view id);

}  // namespace morva::blocks
