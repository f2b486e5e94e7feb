#pragma once
// The steps of the block settings check after every block's settings were fitted: the component
// prunings, the rewrites of table rows before they are fitted, and the later checks that compare
// what one block's settings and rows name against what other blocks declare. Each block's steps
// live in its folder and its declaration says which it has; these run them over a game's entries.

#include <span>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Runs the later checks of one step (`after_kits` false: before the kits' own checks): those of
/// the blocks the entries hold, each check once, in ascending rank, ties in list order, and the
/// checks that run for every game after them; appends their findings.
void run_later_checks(bool after_kits, std::span<BlockConfig> configs,
                      std::span<const dravo::package::BlockPin> pins,
                      dravo::package::Issues& problems, dravo::package::Issues& warnings);

/// Copies of the manifest tables with the rows of rewritten tables rewritten, each by the row
/// rewrite of the first table of its name that a block of the list declares (on or off); the
/// problems of the rewrites are appended after all tables were copied.
std::vector<dravo::package::BlockTable> rewrite_tables(
    std::span<const dravo::package::BlockTable> tables, std::span<const BlockDescriptor> list,
    dravo::package::Issues& problems);

/// Drops the components that another block's presence makes redundant (the build block's
/// `Plot` beside the plots block): each entry's prune after settings.
void prune_after_settings(std::span<BlockConfig> configs);

/// Drops the components the tables and settings leave unused (the currency block's `Resources`
/// without any currency row, the npcs block's `Lift` and `Ladder` without `floors`): each
/// entry's prune after tables.
void prune_after_tables(std::span<BlockConfig> configs);

/// Removes every component of that name from the entry's declaration.
void drop_component(BlockConfig& config, std::string_view component);

}  // namespace morva::blocks
