#pragma once
// The program's bound table: every block's and kit's behaviour, registered once through its
// `bind_<block>` function, and the road every world build takes to its game's blocks.

#include <expected>
#include <span>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

// One binder per block or kit with behaviour, declared from the one list (block_list.inc):
// `bind_<block>` for each block bound there, and each kit's binder.
#define MORVA_BIND_bound(name) void bind_##name(BlockBinder& b);
#define MORVA_BIND_unbound(name)
#define MORVA_CORE_BLOCK(name, declare, behaviour) MORVA_BIND_##behaviour(name)
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) MORVA_BIND_##behaviour(name)
#define MORVA_KIT_BLOCK(kit, name, declare, behaviour) MORVA_BIND_##behaviour(name)
#define MORVA_KIT(kit, bind) void bind(BlockBinder& b);
#include "morva/morva-blocks/block_list.inc"
#undef MORVA_BIND_bound
#undef MORVA_BIND_unbound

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
