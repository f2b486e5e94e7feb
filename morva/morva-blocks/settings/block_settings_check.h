#pragma once
// Resolving the block part of a manifest into the world's block entries: which blocks are on
// (core blocks, always-on blocks, pins, kits' companions), whether pinned versions exist,
// whether needed blocks are on, the settings of every block fitted to its declared settings, and
// the manifest's tables fitted to the tables the blocks declare. Every finding is an `Issue`:
// problems refuse the game, warnings only report a repair.

#include <expected>
#include <span>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The game's block entries in full-list order, with the warnings of the repairs made.
struct ResolvedBlocks {
    std::vector<BlockConfig> configs;
    dravo::package::Issues warnings;
};

/// A block's entry with every setting at its default and one empty row list per table.
BlockConfig default_block_config(BlockDescriptor descriptor);

/// The block entries of a manifest's pins and tables against the core blocks, the catalog and
/// the kits' blocks; or every problem found (never an empty list).
std::expected<ResolvedBlocks, dravo::package::Issues> check_block_settings(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables, std::span<const KitBlockSet> kits);

}  // namespace morva::blocks
