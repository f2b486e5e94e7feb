#pragma once
// What publishing a studio draft would do to the adventures players saved in the live version
// of a role-playing game: both documents summarised (the rpg block's save version, the maps
// that parse with their walkable tiles and events, the heroes and items tables) and compared,
// one sentence per difference. Reads the documents only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-rpg/adventure/impact.h"

namespace morva::agent {

/// The save version of the pinned "rpg" block (a number truncated toward zero, capped at
/// 4294967295; 0 for a missing, negative or non-number value); none without the block.
std::optional<std::uint32_t> rpg_save_version(const dravo::studio::StudioDoc& doc);

/// The `id` texts of the rows of a manifest table, in row order; rows without one are skipped.
std::vector<std::string> table_row_ids(const dravo::studio::StudioDoc& doc,
                                       const std::string& table);

/// The parts of a document saved adventures depend on.
rpg::SaveShape rpg_save_summary(const dravo::studio::StudioDoc& doc);

/// The sentences for every difference between the live and the draft document.
std::vector<std::string> rpg_save_impact(const dravo::studio::StudioDoc& live,
                                         const dravo::studio::StudioDoc& draft);

}  // namespace morva::agent
