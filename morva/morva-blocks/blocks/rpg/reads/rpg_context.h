#pragma once
// The rpg block's context in a world: its settings, the kinds the kit's code reads, the handles
// of the events it emits and of the other blocks' functions it calls; built once per world when
// its blocks are set. The kit's binder registers it under the block's name.

#include <array>
#include <cstdint>
#include <optional>

#include "morva/morva-blocks/blocks/rpg/rpg_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

using blocks::RpgSettings;

/// Where one block table's rows sit in the world: its block's position in the block list and
/// the table's among that block's tables. The rows themselves are read where they are, as a
/// test or an edit may change them after the world was built.
struct TablePlace {
    std::uint32_t block = 0;
    std::uint32_t table = 0;
};

/// The tables the kit's database reads: the rpg block's heroes, enemies, skills, troops and
/// encounters, then the abilities block's status table.
inline constexpr std::size_t database_table_count = 6;

struct RpgContext {
    RpgSettings settings;
    /// The database's tables, in `database_table_count` order; none for a table the world lacks
    /// (the status table when the game leaves the abilities block out).
    std::array<std::optional<TablePlace>, database_table_count> database_tables;
    /// The maps block's components, the sprites', the inventory's and the engine's Transform;
    /// none when the world lacks the kind.
    std::optional<world::KindIndex> map_event, grid_walk, sprite, inventory, transform;
    world::EventHandle command, battle_started, round_ended, skill_hook, enemy_turn, battle_ended,
        level_up, event_started, adventure_loaded;
    /// The maps block's event; none when the game leaves that block out.
    std::optional<world::EventHandle> traveled;
    /// Battles freeze the player's controls, take and give items and coins; map events also
    /// play effects and sounds.
    std::optional<world::BlockFunctionHandle> freeze, inventory_take, inventory_give,
        inventory_clear, inventory_count, currency_add, currency_balance, effects_play,
        effects_sound;
};

/// Builds the context of the world's rpg block.
RpgContext resolve_rpg_context(world::ContextResolver& r);

/// The world's rpg context; null when the game does not use the block.
inline const RpgContext* rpg_context(const world::World& world) {
    return world::block_context<RpgContext>(world);
}

/// The settings of the world's rpg block; the defaults when the game does not use it.
RpgSettings rpg_settings(const world::World& world);

}  // namespace morva::kit_rpg
