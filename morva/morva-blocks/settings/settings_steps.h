#pragma once
// The fixed steps of the block settings check after every block's settings were fitted: the
// component prunings, the rewrites of table rows before they are fitted, and the later checks
// that compare what one block's settings and rows name against what other blocks declare. Each
// block's own checks live in its folder; the tables here only say at which step they run.

#include <span>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One later check over the game's resolved entries (full-list order) and the pins as written;
/// appends its findings. Only the lobby's check changes an entry.
using LaterCheck = void (*)(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin> pins,
                            dravo::package::Issues& problems, dravo::package::Issues& warnings);

/// A later check and the block whose presence it needs (empty: it always runs).
struct LaterCheckEntry {
    std::string_view block;
    LaterCheck check;
};

/// The quest checks, then the later checks that run before the kits' own checks, in order.
std::span<const LaterCheckEntry> later_checks_before_kits();
/// The later checks that run after the kits' own checks, in their order.
std::span<const LaterCheckEntry> later_checks_after_kits();

/// Rewrites one row (normally a table) of a manifest table in place, before it is fitted;
/// appends a problem per refused entry, located under `row_path` ("tovlen.toml: eggs[0]").
using RowRewrite = void (*)(dravo::package::DataValue& row, std::string_view row_path,
                            dravo::package::Issues& problems);

/// Copies of the manifest tables with the rows of rewritten tables rewritten; the problems of
/// the rewrites are appended after all tables were copied.
std::vector<dravo::package::BlockTable> rewrite_tables(
    std::span<const dravo::package::BlockTable> tables, dravo::package::Issues& problems);

/// Drops the components that another block's presence makes redundant (the build block's
/// `Plot` beside the plots block).
void prune_after_settings(std::span<BlockConfig> configs);

/// Drops the components the tables and settings leave unused (the currency block's `Resources`
/// without any currency row, the npcs block's `Lift` and `Ladder` without `floors`).
void prune_after_tables(std::span<BlockConfig> configs);

/// Removes every component of that name from the entry's declaration.
void drop_component(BlockConfig& config, std::string_view component);

}  // namespace morva::blocks
