#pragma once
// The document diff: the edits that turn one studio document into another, in a fixed order
// (pins and their settings, added entities, changed entities, tables, removed entities,
// removed pins, scripts, the name), so that a hand edit of the game folder can be replayed as
// ordinary edits. Maps are not compared. Values compare as floats, except that two NaNs count
// as equal, so that a NaN the folder holds does not read as a change at every look.
//
// An unpin is refused while a pinned block needs the block, so the diff orders its unpins by
// the blocks' needs (from the schema): the unpins of pins whose major version changed come
// before any pin, and among unpins a block goes before the blocks it needs.

#include <vector>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio {

/// Structural equality of two values, two NaNs equal.
bool raw_equal(const dravo::studio::DataValue& a, const dravo::studio::DataValue& b);

/// The edits that turn `from` into `to` (none when they are equal outside maps); `schema`
/// gives the blocks' needs that order the unpins.
std::vector<dravo::studio::StudioOp> diff_docs(const dravo::studio::StudioDoc& from,
                                               const dravo::studio::StudioDoc& to,
                                               const EditSchema& schema);

}  // namespace morva::studio
