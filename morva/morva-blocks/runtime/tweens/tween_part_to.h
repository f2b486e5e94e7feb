#pragma once
// Moving a part for another block (doors, puzzles): through the effects block's `tween` when it
// takes the move, else at once.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Asks the effects block's `tween` to move the part to `position` over `seconds` (every other
/// option absent: `in_out`, `once`, no turn); on any answer but true (the tween limit, a
/// refusal, no effects block) sets the part's `Transform` position at once. A refused position
/// edit is dropped.
void tween_part_to(world::World& world, ScriptId part, schema::Vec3 position, float seconds);

}  // namespace morva::blocks
