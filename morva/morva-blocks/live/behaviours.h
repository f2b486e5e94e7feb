#pragma once
// The program's bound table: every block's and kit's behaviour, registered once through its
// `bind_<block>` function, and the road every world build takes to its game's blocks.

#include <expected>
#include <span>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/block_settings_check.h"
#include "morva/morva-blocks/genre_kit.h"
#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

// One binder per block or kit with behaviour; the list file calls them all.
void bind_transform(BlockBinder& b);
void bind_part(BlockBinder& b);
void bind_spawning(BlockBinder& b);
void bind_player_controller(BlockBinder& b);
void bind_avatar(BlockBinder& b);
void bind_sprites(BlockBinder& b);
void bind_phases(BlockBinder& b);
void bind_movement(BlockBinder& b);
void bind_vehicles(BlockBinder& b);
void bind_stock3d(BlockBinder& b);
void bind_effects(BlockBinder& b);
void bind_free_camera(BlockBinder& b);
void bind_kit_2d(BlockBinder& b);
void bind_kit_rpg(BlockBinder& b);
void bind_interact(BlockBinder& b);
void bind_doors(BlockBinder& b);
void bind_presses(BlockBinder& b);
void bind_puzzles(BlockBinder& b);
void bind_optics(BlockBinder& b);
void bind_inventory(BlockBinder& b);
void bind_currency(BlockBinder& b);
void bind_shop(BlockBinder& b);
void bind_dropper(BlockBinder& b);
void bind_commerce(BlockBinder& b);
void bind_crafting(BlockBinder& b);
void bind_loot(BlockBinder& b);
void bind_pickups(BlockBinder& b);
void bind_save(BlockBinder& b);
void bind_places(BlockBinder& b);
void bind_plots(BlockBinder& b);
void bind_build(BlockBinder& b);
void bind_progression(BlockBinder& b);
void bind_leaderboards(BlockBinder& b);
void bind_runs(BlockBinder& b);
void bind_scoreboard(BlockBinder& b);
void bind_zone(BlockBinder& b);
void bind_teams(BlockBinder& b);
void bind_tagger(BlockBinder& b);
void bind_rounds(BlockBinder& b);
void bind_matchmaking(BlockBinder& b);
void bind_lobby(BlockBinder& b);
void bind_respawn(BlockBinder& b);
void bind_health(BlockBinder& b);
void bind_weapons(BlockBinder& b);
void bind_abilities(BlockBinder& b);
void bind_chat(BlockBinder& b);
void bind_trading(BlockBinder& b);
void bind_physics_play(BlockBinder& b);
void bind_drag(BlockBinder& b);
void bind_balls(BlockBinder& b);
void bind_pets(BlockBinder& b);
void bind_npcs(BlockBinder& b);
void bind_jobs(BlockBinder& b);
void bind_quests(BlockBinder& b);
void bind_navigation(BlockBinder& b);
void bind_guide(BlockBinder& b);
void bind_tutorial(BlockBinder& b);
void bind_lighting(BlockBinder& b);
void bind_attach(BlockBinder& b);
void bind_emotes(BlockBinder& b);
void bind_disguise(BlockBinder& b);

/// Every registered behaviour, built once on first use; immutable afterwards.
const BlockBehaviours& block_behaviours();

/// The built-in kits with their world-side behaviour bound, built once on first use.
const std::vector<GenreKit>& live_kits();

/// The full block list with the kits' blocks, every slot bound from `block_behaviours()`.
std::vector<BlockDescriptor> bound_catalog();

/// The core blocks alone, bound: the worlds of tests that need no catalog block.
std::vector<BlockDescriptor> bound_core_blocks();

/// The core blocks followed by the catalog's, bound.
std::vector<BlockDescriptor> bound_core_and_catalog();

/// The game's block entries (the block settings check over the kits' block sets) with every
/// declaration bound from `block_behaviours()`: the one road by which the game host, the
/// client session and `check` come to the same blocks.
std::expected<ResolvedBlocks, dravo::package::Issues> resolve_game_blocks(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables, std::span<const GenreKit* const> kits);

/// What a new world of any side needs besides its block entries: the vehicle operations that
/// character motion and the builders call, and the handlers of the press table.
void install_block_world(world::World& world);

/// The kits of `live_kits()` that a package selects, in kit order.
std::vector<const GenreKit*> package_live_kits(const dravo::package::Package& package);

}  // namespace morva::blocks
